// lrvzq lang list | lang check CODE: the installed language files, and the keys a language file
// lacks compared with the English one.

#include "cli/CliRegistry.h"

#include "startup/DirectorySet.h"
#include "platform/SpecialFolders.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/TXMLIniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using namespace lrvzq;
using namespace lrvzq::cli;

const char kUsage[] = "lang list | lang check CODE";

QString languagesDir()
{
    // The folder beside the program is used only when resolveWorkingDirectories fails. On success
    // the user's folder is returned, and its content is not looked at here.
    DirectorySet dirs;
    dirs.curdir = withSlash(QCoreApplication::applicationDirPath());
    if (!resolveWorkingDirectories(dirs))
        return dirs.curdir + QStringLiteral("lang/");
    return dirs.langFilesDir;
}

int checkLanguage(const QString &dir, const QString &code)
{
    // Two conditions share one message: a code that isValidLangCode rejects, and a valid code
    // without an XML file in dir.
    if (!isValidLangCode(code) || !QFileInfo::exists(dir + code + QStringLiteral(".xml")))
        return usageError(QStringLiteral("no language file %1 in %2").arg(code, dir));
    // Read-only: the file objects are never written back.
    TXMLIniFile reference(dir + QStringLiteral("en_UK.xml"));
    TXMLIniFile checked(dir + code + QStringLiteral(".xml"));
    if (checked.parseFailed())
        return usageError(QStringLiteral("%1.xml cannot be parsed").arg(code));
    int missing = 0;
    QString out;
    for (const QString &section : reference.ReadSections()) {
        // Sections and keys come from the English file alone, so the output follows its order.
        // Each gap becomes one line of section, slash and key; a complete file prints no lines and
        // returns ExitOk.
        for (const QString &key : reference.ReadSection(section)) {
            if (!checked.ValueExists(section, key)) {
                ++missing;
                out += section + QLatin1Char('/') + key + QLatin1Char('\n');
            }
        }
    }
    reference.discardChanges();
    checked.discardChanges();
    printOut(out);
    return missing > 0 ? ExitFailed : ExitOk;
}

int runLang(const QStringList &args, const Globals &)
{
    const QString dir = languagesDir();
    if (args.size() == 1 && args[0] == QLatin1String("list")) {
        // This has to come before listLanguages, which is told no folder of its own.
        LangContext::configure(dir, QString());
        QString out;
        for (const langInfo &l : listLanguages())
            out += QStringLiteral("%1\t%2\n").arg(l.langCode, l.langDisplayName);
        printOut(out);
        return ExitOk;
    }
    if (args.size() == 2 && args[0] == QLatin1String("check"))
        return checkLanguage(dir, args[1]);
    return usageError(QLatin1String(kUsage));
}

// runLang has internal linkage and is not called in this file, so this static object is what makes
// it reachable under the name lang. kUsage is a constant array and therefore ready whenever this
// constructor runs during static initialisation.
const Registration reg{"lang", kUsage, &runLang};

} // namespace
