/*
 * Decides which user names may become folder names and builds the account path from them.
 * checkNewUserName is strict and serves new accounts, while isDirectAccountName keeps only the
 * rules that hold a name to one folder, so an existing ".bob" still opens although a new account
 * could not be called that. accountExists applies the looser test before it looks at the file
 * system.
 */
#include "accounts/AccountNames.h"

#include "platform/CodePage.h"
#include "platform/SpecialFolders.h"
#include "startup/Startup.h"

#include <QFileInfo>

namespace lrvzq {

namespace {
bool hasSeparator(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

bool hasControlChar(const QString &name)
{
    for (const QChar c : name) {
        // Other_Format covers invisible characters such as the right-to-left override, which could
        // make different names look alike.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

bool isEdgeChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('.');
}
} // namespace

UserNameProblem checkNewUserName(const QString &name)
{
    // The first broken rule wins: "-a/b" reports Separator, not LeadingDash.
    if (hasSeparator(name))
        return UserNameProblem::Separator;
    if (hasControlChar(name))
        return UserNameProblem::ControlChar;
    if (!name.isEmpty() && (isEdgeChar(name.front()) || isEdgeChar(name.back())))
        return UserNameProblem::EdgeSpaceOrDot;
    if (isReservedFolderName(name))
        return UserNameProblem::Reserved;
    if (isReservedFileName(name))
        return UserNameProblem::ReservedFile;
    if (name.startsWith(QLatin1Char('-')))
        return UserNameProblem::LeadingDash;
    if (!CodePage::canEncode(name))
        return UserNameProblem::CodePage;
    return UserNameProblem::None;
}

bool isDirectAccountName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !hasSeparator(name) && !hasControlChar(name) && !isReservedFolderName(name);
}

QString accountDirectory(const QString &workingdir, const QString &name)
{
    return withSlash(workingdir) + name + QLatin1Char('/');
}

bool accountExists(const QString &workingdir, const QString &name)
{
    if (!isDirectAccountName(name))
        return false;
    // There is no closing slash, so that isSymLink looks at the entry itself; isDir alone also
    // accepts a link to a folder.
    const QFileInfo info(withSlash(workingdir) + name);
    return info.isDir() && !info.isSymLink();
}

} // namespace lrvzq
