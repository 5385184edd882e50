/*
 * Checks the input of the new-account and change-password dialogs and words the refusals in the
 * user's language. The validators run all their rules instead of stopping at the first broken one;
 * a local ReasonList gathers the lines until finish hands over the text and the verdict. They
 * write nothing, so the new-account dialog can call its validator on each change of a field as
 * well as right before creating the account.
 */
#include "accounts/AccountValidation.h"

#include "accounts/AccountNames.h"
#include "accounts/LoggedInUser.h"
#include "lang/Translate.h"
#include "platform/CodePage.h"

#include <QFileInfo>

namespace lrvzq {

namespace {
// Compared with QString::size(), which counts UTF-16 units: "ab" fails, "abc" passes, and a
// character outside the basic plane counts as two.
constexpr int kMinLength = 3;
const QString kNewUser = QStringLiteral("dialog_newuser");
const QString kChangePw = QStringLiteral("dialog_changePassword");

// Collects the broken rules of one validation. The text starts as a single tab, so after two
// failures A and B it reads tab, A, line break, tab, B, line break, tab. Because it is never
// empty, the verdict is kept apart in m_ok.
class ReasonList
{
public:
    void check(bool passes, const QString &section, const QString &key, const QString &def)
    {
        if (!passes)
            add(translate(section, key, def));
    }
    // For a line that was worked out beforehand, as userNameRefusal returns it; the line is
    // ignored when the rule passes.
    void check(bool passes, const QString &line)
    {
        if (!passes)
            add(line);
    }
    bool finish(QString *reasons)
    {
        // The checks may have called translate, so this comes after the last of them.
        releaseLanguageFile();
        if (reasons)
            *reasons = m_text;
        return m_ok;
    }

private:
    void add(const QString &line)
    {
        m_ok = false;
        m_text += line + QStringLiteral("\n\t");
    }

    QString m_text = QStringLiteral("\t");
    bool m_ok = true;
};
} // namespace

bool isStorableSecret(const QString &text)
{
    return CodePage::canEncode(text);
}

QString userNameRefusal(const QString &name)
{
    switch (checkNewUserName(name)) {
    case UserNameProblem::None:
        return {};
    case UserNameProblem::CodePage:
        return translate(kNewUser, QStringLiteral("msg_fail_usr4"),
                         QStringLiteral("The username contains characters that cannot be stored."));
    case UserNameProblem::ReservedFile:
        return translate(kNewUser, QStringLiteral("msg_fail_usr5"),
                         QStringLiteral("The username must not be the name of a file that Lorvenda "
                                        "ZQ keeps in its folders, such as \"autologin.ini\"."));
    case UserNameProblem::LeadingDash:
        return translate(kNewUser, QStringLiteral("msg_fail_usr6"),
                         QStringLiteral("The username must not begin with \"-\"."));
    // Separator, control character, edge and reserved-folder problems share this text. A problem
    // added to the enum lands here too unless it gets a case of its own.
    default:
        return translate(
            kNewUser, QStringLiteral("msg_fail_usr3"),
            QStringLiteral("The username must not contain / or \\ or control characters, "
                           "must not begin or end with a space or a dot and must not be "
                           "\"dBooks\" or \"lang\"."));
    }
}

bool validateNewAccount(const QString &workingdir, const QString &name, const QString &password,
                        const QString &repeated, QString *reasons)
{
    ReasonList list;
    list.check(name.size() >= kMinLength, kNewUser, QStringLiteral("msg_fail_usr1"),
               QStringLiteral("Username has to be at least 3 signs long."));
    // Kept for the last rule as well: the folder is looked up only for a name that passed, as a
    // name such as "a/b" would point somewhere else.
    const QString refusal = userNameRefusal(name);
    list.check(refusal.isEmpty(), refusal);
    list.check(password.size() >= kMinLength && repeated.size() >= kMinLength, kNewUser,
               QStringLiteral("msg_fail_pw2"),
               QStringLiteral("Passwords have to be at least 3 signs long."));
    list.check(isStorableSecret(password) && isStorableSecret(repeated), kNewUser,
               QStringLiteral("msg_fail_pw3"),
               QStringLiteral("The password contains characters that cannot be stored."));
    list.check(password == repeated, kNewUser, QStringLiteral("msg_fail_pw"),
               QStringLiteral("Passwords do not match."));
    // Any file system object of that name blocks the folder, not only a folder.
    const bool taken = !name.isEmpty() && refusal.isEmpty()
                       && QFileInfo(accountDirectory(workingdir, name)).exists();
    list.check(!taken, kNewUser, QStringLiteral("msg_fail_usr2"),
               QStringLiteral("User account already exists."));
    return list.finish(reasons);
}

bool validatePasswordChange(const LoggedInUser &user, const QString &oldPassword,
                            const QString &newPassword, const QString &repeated, QString *reasons)
{
    ReasonList list;
    list.check(oldPassword == user.userpw, kChangePw, QStringLiteral("msg_wrongoldpassword"),
               QStringLiteral("The old password entered is not correct."));
    list.check(newPassword.size() >= kMinLength && repeated.size() >= kMinLength, kChangePw,
               QStringLiteral("msg_passwordlength"),
               QStringLiteral("The new password has to be at least 3 signs long."));
    // The repeated text needs no test of its own here, since the next rule requires it to be
    // equal.
    list.check(isStorableSecret(newPassword), kChangePw, QStringLiteral("msg_passwordcodepage"),
               QStringLiteral("The new password contains characters that cannot be stored."));
    list.check(newPassword == repeated, kChangePw, QStringLiteral("msg_passwordnotmatching"),
               QStringLiteral("The entered new passwords don't match."));
    return list.finish(reasons);
}

} // namespace lrvzq
