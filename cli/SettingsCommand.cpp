/*
 * Shows or checks the stored settings of one account, judged against the registry of known keys.
 * run() settles the arguments, the working directory and the account first, then walks
 * userIniRegistry() once for either verb, so a key that the registry lacks is not reported.
 * problemOf() judges the raw stored text by the type of its key; check turns the answer into an
 * output line, show into a remark behind the value. The output is collected in one string and
 * printed after the walk.
 */
#include "cli/SettingsCommand.h"

#include "accounts/AccountNames.h"
#include "lang/Translate.h"
#include "platform/IniFile.h"
#include "settings/UserSettings.h"

#include <QCommandLineParser>

namespace lrvzq::cli {

namespace {

const char kUsage[] = "settings show|check --user NAME";

QString typeName(SettingType t)
{
    switch (t) {
    case SettingType::Bool:
        return QStringLiteral("bool");
    case SettingType::Int:
        return QStringLiteral("int");
    case SettingType::Text:
        return QStringLiteral("text");
    case SettingType::Date:
        return QStringLiteral("date");
    case SettingType::FontText:
        return QStringLiteral("font");
    case SettingType::EncryptedText:
        return QStringLiteral("secret");
    }
    // Reached only by a value that is none of the enumerators; the switch has no default label, so
    // a compiler can warn when a new type is not handled.
    return QString();
}

// Why a stored value would be read as the default, or empty when it is fine.
QString problemOf(const SettingKey &key, const QString &raw)
{
    bool ok = false;
    switch (key.type) {
    case SettingType::Bool:
    case SettingType::Int: {
        // The same rule as the settings reader: hex forms count, values beyond int do not.
        qint64 v = 0;
        if (!IniFile::parseInteger(raw, &v))
            return QStringLiteral("not a number");
        // The range applies to Int alone: with the limits 0 and 5 a stored 7 gives "outside 0..5",
        // while a Bool passes with any number that parses.
        if (key.type == SettingType::Int && (v < key.minimum || v > key.maximum))
            return QStringLiteral("outside %1..%2").arg(key.minimum).arg(key.maximum);
        return QString();
    }
    case SettingType::Date:
        DateText::parseDate(raw, &ok);
        return ok ? QString() : QStringLiteral("not a date");
    case SettingType::FontText: {
        FontText font;
        QString error;
        return parseFontText(raw, &font, &error) ? QString() : QStringLiteral("not a font text");
    }
    // Any text is acceptable here. For EncryptedText the empty answer also keeps the secret out of
    // the output of check, which prints the raw value of each key that has a problem.
    case SettingType::Text:
    case SettingType::EncryptedText:
        return QString();
    }
    return QString();
}

} // namespace

SettingsCommand::SettingsCommand(const CliIo &io)
    : Command(QStringLiteral("settings"),
              translate(QStringLiteral("cli"), QStringLiteral("settings_description"),
                        QStringLiteral("Shows and checks the settings file of one user.")),
              io)
{
}

QList<QCommandLineOption> SettingsCommand::options() const
{
    return {userOption()};
}

QList<Command::SubCommand> SettingsCommand::subCommands() const
{
    return {
        {QStringLiteral("show"), QStringLiteral("--user NAME"),
         translate(QStringLiteral("cli"), QStringLiteral("settings_show"),
                   QStringLiteral("every key with its type and value; secrets only as set or "
                                  "not set"))},
        {QStringLiteral("check"), QStringLiteral("--user NAME"),
         translate(QStringLiteral("cli"), QStringLiteral("settings_check"),
                   QStringLiteral("the stored values that the diary would read as the default"))}};
}

int SettingsCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    // value(0) yields an empty string when there are no arguments, so the verb can be compared
    // below without an index error.
    const QString verb = args.value(0);
    if (args.size() != 1 || !parser.isSet(QStringLiteral("user"))
        || (verb != QLatin1String("show") && verb != QLatin1String("check")))
        return usageError(QLatin1String(kUsage));
    QString error;
    const QString workingdir = workingDirectory(parser, &error);
    if (workingdir.isEmpty())
        return usageError(error);
    const QString name = parser.value(QStringLiteral("user"));
    // Tested before a path is built from the name, so that an unknown user ends in a usage error
    // and not in a listing.
    if (!accountExists(workingdir, name))
        return usageError(QStringLiteral("no account named %1").arg(name));

    const UserSettings settings(accountDirectory(workingdir, name));
    const IniFile ini(settings.path());
    const bool check = verb == QLatin1String("check");
    int problems = 0;
    QString out;
    for (const SettingKey &key : userIniRegistry()) {
        const QString section = QString::fromLatin1(key.section);
        const QString keyName = QString::fromLatin1(key.key);
        const bool stored = ini.valueExists(section, keyName);
        const QString raw = ini.readString(section, keyName);
        // Only a stored value is judged. An absent key has no problem: show prints its default, or
        // "(not set)" for a secret.
        const QString problem = stored ? problemOf(key, raw) : QString();
        if (check) {
            if (!problem.isEmpty()) {
                ++problems;
                // All texts go in through one arg() call, so a "%1" inside a stored value is
                // printed as it is and not replaced.
                out += QStringLiteral("%1/%2: \"%3\" %4, reads as \"%5\"\n")
                           .arg(section, keyName, raw, problem, key.defaultText());
            }
            continue;
        }
        // Secrets are never printed, only whether one is stored.
        QString shown
            = key.type == SettingType::EncryptedText
                  ? (raw.isEmpty() ? QStringLiteral("(not set)") : QStringLiteral("(set)"))
                  : (stored ? raw : key.defaultText() + QStringLiteral(" (default)"));
        if (!problem.isEmpty())
            shown += QStringLiteral(" [%1, reads as the default]").arg(problem);
        out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(section, keyName, typeName(key.type), shown);
    }
    printOut(out);
    // Only check counts problems; show returns ExitOk even when it has marked values as
    // unreadable.
    return problems > 0 ? ExitFailed : ExitOk;
}

} // namespace lrvzq::cli
