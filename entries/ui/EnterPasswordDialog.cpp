/*
 * Asks for the password an entry was saved with and compares the typed text with the one in the
 * entry's information record. enterPW1 and enterPW2 turn the failed check into a PasswordReason,
 * build the dialog on the stack and run it; the reason selects the language section, warning text
 * and help topic. Typed text reaches onApply, which accepts the dialog only on a match, while the
 * recovery path merely fills the same field. The caller gets a bool and has to record the passed
 * check itself before it reads again.
 */
#include "entries/ui/EnterPasswordDialog.h"

#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq {

using ui::Prompt;

// The Owner reason has a language section of its own; Password and Digest share the second one.
// m_reason and m_section must be set before the body runs, because tx and the two build methods
// read them. Password, question and answer are kept as members for the slots, which run after the
// constructor is done with info.
TenterPassword1::TenterPassword1(PasswordReason reason, const EntryInfo &info,
                                 RecoveryDialogRunner recovery, QWidget *parent)
    : QDialog(parent)
    , m_reason(reason)
    , m_section(reason == PasswordReason::Owner ? QStringLiteral("dialog_enterPassword")
                                                : QStringLiteral("dialog_enterPassword2"))
    , m_usrpw(info.usrpw)
    , m_quest(info.quest)
    , m_answer(info.answer)
    , m_recovery(std::move(recovery))
    , m_password(new QLineEdit(this))
{
    setObjectName(reason == PasswordReason::Owner ? QStringLiteral("enterPW1")
                                                  : QStringLiteral("enterPW2"));
    setWindowTitle(tx("caption", "Enter your password"));
    auto *layout = new QVBoxLayout(this);
    auto *sub = new QLabel(tx("subcaption", "Enter your password..."), this);
    sub->setObjectName(QStringLiteral("labelSubcaption"));
    layout->addWidget(sub);
    layout->addWidget(buildWarningBox(info));
    layout->addWidget(buildPasswordBox());

    auto *buttons = new QDialogButtonBox(this);
    // AcceptRole only places the button here: the box's accepted signal stays unconnected, so a
    // click does not close the dialog by itself.
    QPushButton *apply
        = buttons->addButton(tx("button_apply", "Open entry"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel
        = buttons->addButton(tx("button_cancel", "Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *help = buttons->addButton(tx("button_help", "Help"), QDialogButtonBox::HelpRole);
    apply->setObjectName(QStringLiteral("buttonApply"));
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    help->setObjectName(QStringLiteral("buttonHelp"));
    apply->setDefault(true);
    layout->addWidget(buttons);
    releaseLanguageFile();

    // "Open entry" (the default button, so Enter in the field presses it) closes only on success.
    connect(apply, &QPushButton::clicked, this, &TenterPassword1::onApply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both modes of enterPW2 share help topic 8.
    const int topic = reason == PasswordReason::Owner ? 7 : 8;
    connect(help, &QPushButton::clicked, this, [help, topic] { showHelpTopic(help, topic); });
    m_password->setFocus();
}

// Looks the key up in this dialog's section, so one key can carry two texts: label_desc is the
// other-user warning in the Owner section and the damaged-entry warning in the shared one.
QString TenterPassword1::tx(const char *key, const char *english) const
{
    return translate(m_section, QLatin1String(key), QString::fromUtf8(english));
}

QWidget *TenterPassword1::buildWarningBox(const EntryInfo &info)
{
    auto *box = new QGroupBox(tx("box_attention", "Attention!"), this);
    box->setObjectName(QStringLiteral("boxAttention"));
    auto *layout = new QVBoxLayout(box);
    QString desc;
    if (m_reason == PasswordReason::Owner)
        desc = tx(
            "label_desc",
            "This entry was saved with another username. To confirm that you are allowed to view "
            "this entry please enter the password of the user that created this entry.");
    else if (m_reason == PasswordReason::Password)
        desc = tx(
            "label_desc2",
            "This entry was saved with another password as the current one. To confirm that you "
            "are allowed to view this entry please enter the password the entry was encrypted "
            "with.");
    else
        desc = tx(
            "label_desc",
            "This entry might be damaged or you try to get access without permission. To confirm "
            "that you are allowed to view this entry please enter the password the entry was "
            "encrypted with.");
    auto *description = new QLabel(desc, box);
    description->setObjectName(QStringLiteral("labelDesc"));
    description->setWordWrap(true);
    layout->addWidget(description);
    // Only the owner prompt names a user, since there the password asked for belongs to somebody
    // other than the current one.
    if (m_reason == PasswordReason::Owner) {
        auto *owner = new QLabel(
            tx("label_username", "Entry was created by:") + QLatin1Char(' ') + info.usrname, box);
        owner->setObjectName(QStringLiteral("labelUsername"));
        layout->addWidget(owner);
    }
    return box;
}

QWidget *TenterPassword1::buildPasswordBox()
{
    auto *box = new QGroupBox(tx("box_password", "Password"), this);
    auto *layout = new QVBoxLayout(box);
    m_password->setObjectName(QStringLiteral("editPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    // A question without an answer could not be checked, so recovery is offered only when both are
    // stored. The labels are created either way and just hidden, which keeps their object names
    // present.
    const bool hasQuestion = !m_quest.isEmpty() && !m_answer.isEmpty();
    auto *thereIs
        = new QLabel(tx("label_thereisaquest", "Secret Question for password recovery:"), box);
    thereIs->setObjectName(QStringLiteral("labelThereIsAQuest"));
    // The translated text is put into markup, so it is escaped first. The "#" target leads
    // nowhere; it only makes the label emit linkActivated.
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>")
                                .arg(tx("label_showquest", "Show question").toHtmlEscaped()),
                            box);
    link->setObjectName(QStringLiteral("labelShowQuest"));
    thereIs->setVisible(hasQuestion);
    link->setVisible(hasQuestion);
    connect(link, &QLabel::linkActivated, this, &TenterPassword1::onShowQuestion);
    layout->addWidget(thereIs);
    layout->addWidget(link);
    return box;
}

// The comparison is exact: case counts and blanks are not trimmed. After a mismatch the dialog
// stays open with the typed text, so the user can correct it or cancel.
void TenterPassword1::onApply()
{
    if (m_password->text() == m_usrpw) {
        Prompt::information(
            this, tx("msg_success", "The entered password is correct. Entry can be opened."));
        accept();
        return;
    }
    Prompt::error(this, tx("msg_failed", "The entered password is not correct."));
}

void TenterPassword1::onShowQuestion()
{
    // The runner may be an empty function, and calling that would throw, so it is tested first.
    // After a successful recovery the user still presses "Open entry", and onApply compares as
    // usual.
    if (m_recovery && m_recovery(this, m_quest, m_answer, m_usrpw))
        m_password->setText(m_usrpw);
}

bool enterPW1(QWidget *parent, const EntryInfo &info, const RecoveryDialogRunner &recovery)
{
    TenterPassword1 dialog(PasswordReason::Owner, info, recovery, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool enterPW2(QWidget *parent, PasswordPromptMode mode, const EntryInfo &info,
              const RecoveryDialogRunner &recovery)
{
    // Mode 0 (OtherPassword) becomes Password and mode 1 (DamagedBody) becomes Digest; the dialog
    // itself knows only reasons.
    const PasswordReason reason = mode == PasswordPromptMode::OtherPassword
                                      ? PasswordReason::Password
                                      : PasswordReason::Digest;
    TenterPassword1 dialog(reason, info, recovery, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace lrvzq
