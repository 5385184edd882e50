/*
 * Lists languages and compares language files without needing a user or a password. languagesDir
 * settles on one folder, and run either lists the languages there or hands the folder to
 * checkLanguage. The check takes en_UK.xml as its yardstick and looks up each of its keys in the
 * other file. Results are collected first and go out in one printOut call.
 */
#include "cli/LangCommand.h"

#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/TXMLIniFile.h"
#include "lang/Translate.h"
#include "platform/SpecialFolders.h"
#include "startup/DirectorySet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace lrvzq::cli {

namespace {

const char kUsage[] = "lang list | lang check CODE";

QString languagesDir()
{
    // curdir is filled in before resolveWorkingDirectories gets the set. shipped is computed at
    // the same time, so both fallbacks return the same path: a program in /opt/app gives
    // /opt/app/lang/.
    DirectorySet dirs;
    dirs.curdir = withSlash(QCoreApplication::applicationDirPath());
    const QString shipped = dirs.curdir + QStringLiteral("lang/");
    if (!resolveWorkingDirectories(dirs))
        return shipped;
    // Only the diary fills the user's languages folder from the shipped one; until it has run once
    // the shipped folder is what it would offer (read here, never copied).
    if (!QFileInfo::exists(dirs.langFilesDir + QStringLiteral("en_UK.xml")))
        return shipped;
    return dirs.langFilesDir;
}

} // namespace

LangCommand::LangCommand(const CliIo &io)
    : Command(QStringLiteral("lang"),
              translate(QStringLiteral("cli"), QStringLiteral("lang_description"),
                        QStringLiteral("Lists the installed languages and checks language files.")),
              io)
{
}

QList<Command::SubCommand> LangCommand::subCommands() const
{
    return {
        {QStringLiteral("list"), QString(),
         translate(QStringLiteral("cli"), QStringLiteral("lang_list"),
                   QStringLiteral("code and name of every installed language"))},
        {QStringLiteral("check"), QStringLiteral("CODE"),
         translate(QStringLiteral("cli"), QStringLiteral("lang_check"),
                   QStringLiteral("the keys of the English file that the language file lacks"))}};
}

int LangCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    const QString dir = languagesDir();
    if (args.size() == 1 && args[0] == QLatin1String("list")) {
        // listLanguages takes no folder, so the folder has to be set through LangContext first.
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

int LangCommand::checkLanguage(const QString &dir, const QString &code) const
{
    // The code is validated before it becomes part of a path; for an invalid one the || stops
    // there and no file is looked up.
    if (!isValidLangCode(code) || !QFileInfo::exists(dir + code + QStringLiteral(".xml")))
        return usageError(QStringLiteral("no language file %1 in %2").arg(code, dir));
    // Read-only: the file objects are never written back.
    TXMLIniFile reference(dir + QStringLiteral("en_UK.xml"));
    TXMLIniFile checked(dir + code + QStringLiteral(".xml"));
    // A file that cannot be parsed ends as a usage error before any key is compared, which keeps
    // it apart from a readable file with gaps.
    if (checked.parseFailed())
        return usageError(QStringLiteral("%1.xml cannot be parsed").arg(code));
    int missing = 0;
    QString out;
    for (const QString &section : reference.ReadSections()) {
        for (const QString &key : reference.ReadSection(section)) {
            // The comparison runs one way: keys found only in the checked file are not reported.
            // If the English section cli holds a and b and the checked file has only a, the output
            // is cli/b and missing is 1.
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

} // namespace lrvzq::cli
