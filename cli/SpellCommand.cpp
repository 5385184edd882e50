/*
 * Lists the available dictionaries and reports the misspelt words of a text with their position
 * and some suggestions. run() picks the dictionary folder first and hands it to list() or check(),
 * which both search the packages in it together with the system dictionaries. check() loads the
 * engine, lets readText() turn a file or standard input into plain text, and then walks from one
 * rejected word to the next. Errors in the input or the dictionary end as usage errors, while
 * ExitFailed means that misspelt words were found.
 */
#include "cli/SpellCommand.h"

#include "lang/Translate.h"
#include "platform/CodePage.h"
#include "platform/SpecialFolders.h"
#include "richtext/BodyLimits.h"
#include "richtext/StreamedOutput.h"
#include "spelling/Dictionaries.h"
#include "spelling/SpellEngine.h"
#include "spelling/SpellWalk.h"
#include "startup/DirectorySet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace lrvzq::cli {

namespace {

const char kUsage[] = "spell list | spell check --dict ID FILE|-";

QString t(const char *key, const char *english)
{
    return translate(QStringLiteral("cli"), QString::fromLatin1(key), QString::fromUtf8(english));
}

} // namespace

SpellCommand::SpellCommand(const CliIo &io)
    : Command(QStringLiteral("spell"),
              t("spell_description", "Lists the dictionaries and checks the spelling of a text."),
              io)
{
}

QList<QCommandLineOption> SpellCommand::options() const
{
    return {QCommandLineOption(QStringLiteral("dict"),
                               t("option_dict", "the dictionary to check with (its ID as spell "
                                                "list prints it)"),
                               QStringLiteral("ID")),
            QCommandLineOption(QStringLiteral("dicdir"),
                               t("option_dicdir", "the folder of the dictionary packages (default: "
                                                  "the one the diary beside this tool uses)"),
                               QStringLiteral("DIR"))};
}

QList<Command::SubCommand> SpellCommand::subCommands() const
{
    return {{QStringLiteral("list"), QString(),
             t("spell_list", "ID, name, version and kind (package or system) of every "
                             "dictionary")},
            {QStringLiteral("check"), QStringLiteral("--dict ID FILE|-"),
             t("spell_check", "line, column, word and suggestions of every misspelt word of a "
                              "text or RTF file (- reads standard input); exit 1 when there are "
                              "some")}};
}

int SpellCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    const QString dicDir = dictionariesDir(parser);
    if (args.size() == 1 && args[0] == QLatin1String("list"))
        return list(dicDir);
    if (args.size() == 2 && args[0] == QLatin1String("check")
        && parser.isSet(QStringLiteral("dict")))
        return check(dicDir, parser.value(QStringLiteral("dict")), args[1]);
    return usageError(QLatin1String(kUsage));
}

// The folder comes from --dicdir if given, else from the directories resolved for the program
// folder. If these cannot be resolved, that is no error here: dics/ in the program folder is used.
QString SpellCommand::dictionariesDir(const QCommandLineParser &parser) const
{
    if (parser.isSet(QStringLiteral("dicdir")))
        return withSlash(parser.value(QStringLiteral("dicdir")));
    DirectorySet dirs;
    dirs.curdir = withSlash(QCoreApplication::applicationDirPath());
    if (!resolveWorkingDirectories(dirs))
        return dirs.curdir + QStringLiteral("dics/");
    return dirs.dicDir;
}

int SpellCommand::list(const QString &dicDir) const
{
    QString out;
    for (const dicInfo &d : listDictionaries(dicDir, systemDictionaryDirs())) {
        // An empty version becomes "-", so that no column of the tab-separated line is blank for
        // that reason.
        out += QStringLiteral("%1\t%2\t%3\t%4\n")
                   .arg(d.id(), d.dicDisplayName,
                        d.version.isEmpty() ? QStringLiteral("-") : d.version,
                        d.isSystem() ? QStringLiteral("system") : QStringLiteral("package"));
    }
    printOut(out);
    return ExitOk;
}

// On failure the message has already been issued and *exitCode holds the code to return; on
// success *exitCode is left untouched. The caller passes an empty text, because the RTF branch
// appends to it.
bool SpellCommand::readText(const QString &file, QString *text, int *exitCode) const
{
    // Declared outside the branch because in may point to it until the bytes have been read.
    QFile named(file);
    QIODevice *in = io().in;
    if (file != QLatin1String("-")) {
        if (!named.open(QIODevice::ReadOnly)) {
            *exitCode
                = usageError(QStringLiteral("cannot read %1: %2").arg(file, named.errorString()));
            return false;
        }
        in = &named;
    }
    QByteArray bytes;
    // A null input device, a read error and an input above the limit share one message. The
    // bounded read keeps an endless standard input from filling the memory.
    if (!in
        || RichText::readAtMost(*in, RichText::MaxBodyBytes, &bytes) != RichText::BoundedRead::Ok) {
        *exitCode = usageError(t("spell_msg_unreadable", "%1 cannot be read or is larger than "
                                                         "64 MB")
                                   .arg(file));
        return false;
    }
    // Leading white space is skipped only for this test; the conversion gets the bytes unchanged.
    // RTF leaves here, before the UTF-8 check, and is read with the current code page.
    if (bytes.trimmed().startsWith("{\\rtf")) {
        RichText::writePlainText(bytes, CodePage::current(),
                                 [text](QStringView piece) { text->append(piece); });
        return true;
    }
    const auto bom = QStringConverter::encodingForData(bytes);
    // A byte order mark decides the encoding, so UTF-16 with a mark is accepted; without one the
    // bytes must be UTF-8. Stateless makes a sequence cut off at the end of the data an error,
    // where a stateful decoder would wait for more.
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    *text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *exitCode = usageError(t("msg_notutf8", "%1 is not UTF-8 text; name its encoding with "
                                                "--encoding NAME (for example windows-1252 or "
                                                "utf-16le)")
                                   .arg(file));
        return false;
    }
    // A mark left in the text would shift the columns of the first line by one.
    if (text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return true;
}

int SpellCommand::check(const QString &dicDir, const QString &id, const QString &file) const
{
    dicInfo dict;
    if (!findDictionary(listDictionaries(dicDir, systemDictionaryDirs()), id, &dict))
        return usageError(
            t("spell_msg_nodict", "no dictionary %1 (spell list shows them)").arg(id));
    // The dictionary is loaded before the text is read, so a wrong ID is reported without waiting
    // for standard input.
    SpellEngine engine;
    QString error;
    if (!engine.load(dict, &error))
        return usageError(
            t("spell_msg_notloaded", "the dictionary %1 cannot be loaded: %2").arg(id, error));
    QString text;
    int exitCode = ExitOk;
    if (!readText(file, &text, &exitCode))
        return exitCode;
    QString out;
    int misspelt = 0;
    qsizetype line = 1;
    qsizetype lineStart = 0;
    qsizetype counted = 0; // line breaks are counted up to here
    const auto accept = [&engine](const QString &word) { return engine.isCorrect(word); };
    // Each search starts at the end of the previous word, so the positions ascend; the line
    // counter below depends on that.
    for (WordSpan w = findRejectedWord(text, 0, accept); w.isValid();
         w = findRejectedWord(text, w.end(), accept)) {
        for (; counted < w.position; ++counted) {
            if (text.at(counted) == QLatin1Char('\n')) {
                ++line;
                lineStart = counted + 1;
            }
        }
        ++misspelt;
        // Columns count from 1 in UTF-16 units, and at most five suggestions are printed.
        out += QStringLiteral("%1:%2\t%3\t%4\n")
                   .arg(line)
                   .arg(w.position - lineStart + 1)
                   .arg(w.word, engine.suggestions(w.word).mid(0, 5).join(QStringLiteral(", ")));
    }
    printOut(out);
    return misspelt > 0 ? ExitFailed : ExitOk;
}

} // namespace lrvzq::cli
