/*
 * Lists, prints, adds and checks the diary entries of one user from the command line. run() checks
 * the arguments before it calls logIn, then builds one EntryStore for the user and hands it to the
 * method for the verb; export and search branch off before the login and receive the parser
 * instead. Entry numbers count from 1 on the command line and in the output but from 0 in the
 * store, so they are converted where they enter or leave. A body is handled as RTF bytes: added
 * text is decoded strictly and converted to RTF, and text or HTML output is streamed through
 * OutputBuffer.
 */
#include "cli/EntryCommand.h"

#include "accounts/AccountStore.h"
#include "cli/OutputFile.h"
#include "crypto/Digests.h"
#include "entries/EntryBody.h"
#include "entries/EntryMessages.h"
#include "entries/EntryStore.h"
#include "lang/Translate.h"
#include "platform/CodePage.h"
#include "richtext/BodyLimits.h"
#include "richtext/RichTextIo.h"
#include "richtext/StreamedOutput.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <functional>
#include <optional>

namespace lrvzq::cli {

namespace {

const char kUsage[]
    = "usage: lrvzq entry list --user NAME | show --user NAME --date YYYY-MM-DD [--entry N] "
      "[--format text|rtf|html] | add --user NAME --date YYYY-MM-DD [--title T] [--encoding NAME] "
      "FILE | verify "
      "--user NAME | export --user NAME [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
      "[--format text|rtf|html] [--force] OUT | search --user NAME [--case] [--from YYYY-MM-DD] "
      "[--to YYYY-MM-DD] TEXT (password on stdin)";

// There is no default label, so a compiler that checks enum switches can point out a new reason
// without a text. None gives a null string.
QString reasonText(PasswordReason reason)
{
    switch (reason) {
    case PasswordReason::Owner:
        return QStringLiteral("saved by another user");
    case PasswordReason::Password:
        return QStringLiteral("saved with another password");
    case PasswordReason::Digest:
        return QStringLiteral("body does not match its digests (damaged or changed)");
    case PasswordReason::None:
        break;
    }
    return {};
}

// The store fills two lists, captions and results, and the order comes from the captions. Both
// listing and verifying go through here, so they report entries in the same order.
diaryResults allEntries(const EntryStore &store)
{
    QStringList captions;
    diaryResults results;
    store.listAllEntries(&captions, &results);
    return resultsInCaptionOrder(captions, results);
}

// The text of a file that is not RTF: in the encoding named, else by its byte order mark, else
// UTF-8. Bytes that do not decode refuse the file, so no replacement character is ever stored.
std::optional<QString> decodeText(const QByteArray &bytes, const QString &encoding,
                                  const QString &file, QString *error)
{
    // The byte order mark is looked up even when an encoding is named, but it is used only when
    // none is: a named encoding wins over the mark.
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    // Stateless: a sequence cut off at the end is an error, not a character still to come.
    const auto flags = QStringConverter::Flag::Stateless;
    QStringDecoder decoder = !encoding.isEmpty()
                                 ? QStringDecoder(encoding.toLatin1().constData(), flags)
                             : bom ? QStringDecoder(*bom, flags)
                                   : QStringDecoder(QStringConverter::Utf8, flags);
    // decode() returns a lazy object, and the conversion happens when it is assigned to a QString.
    // With auto here, hasError() below would be asked before any byte was decoded.
    QString text = decoder.decode(bytes);
    // Qt's UTF-16 decoders pass a lone surrogate through.
    if (!decoder.hasError() && text.isValidUtf16())
        return text;
    // The message names whichever source chose the encoding. A file with the bytes E4 0A, no mark
    // and no --encoding is tried as UTF-8, where E4 must be followed by two continuation bytes, so
    // it ends in the last branch. Both values go into one arg() call because a "%2" inside the
    // file name would be replaced by a second, chained call.
    if (!encoding.isEmpty())
        *error = translate(QStringLiteral("cli"), QStringLiteral("msg_notinencoding"),
                           QStringLiteral("%1 is not valid %2 text"))
                     .arg(file, encoding);
    else if (bom)
        *error = translate(QStringLiteral("cli"), QStringLiteral("msg_notbomencoding"),
                           QStringLiteral("%1 is not valid %2 text, as its byte order mark "
                                          "says"))
                     .arg(file, QLatin1String(QStringConverter::nameForEncoding(*bom)));
    else
        *error = translate(QStringLiteral("cli"), QStringLiteral("msg_notutf8"),
                           QStringLiteral("%1 is not UTF-8 text; name its encoding with --encoding "
                                          "NAME (for example windows-1252 or utf-16le)"))
                     .arg(file);
    return std::nullopt;
}

// RTF files are stored as they are (RTF names its own code page); anything else is text, stored as
// RTF so that no character is lost to the 8-bit code page.
std::optional<QByteArray> bodyFromFile(const QByteArray &bytes, const QString &encoding,
                                       const QString &file, QString *error)
{
    // What the diary could not read whole is not stored.
    const auto cut = [&] {
        *error = translate(QStringLiteral("cli"), QStringLiteral("msg_addcut"),
                           QStringLiteral("%1 is too large or damaged for the diary to read it "
                                          "whole (too many paragraphs, table entries or "
                                          "pictures); nothing was added"))
                     .arg(file);
        return std::nullopt;
    };
    // Trimming serves the test only: a file with blank lines before {\rtf counts as RTF and is
    // still stored byte for byte, blank lines included.
    if (bytes.trimmed().startsWith("{\\rtf")) {
        RichText::ReadReport report;
        // A trial read: the text is thrown away by the empty callback and only report.cut matters.
        // It runs the same reader that showEntry uses for text output, so a body which that reader
        // would cut is refused before it is stored.
        RichText::writePlainText(
            bytes, CodePage::current(), [](QStringView) {}, &report);
        if (report.cut)
            return cut();
        return bytes;
    }
    std::optional<QString> text = decodeText(bytes, encoding, file, error);
    if (!text)
        return std::nullopt;
    // A true result refuses the file, so a shortened text never gets as far as the document.
    if (RichText::cutToParagraphLimit(*text))
        return cut();
    QTextDocument doc;
    doc.setPlainText(*text);
    // The document holds its own content by now. Dropping the string first keeps a large text from
    // being in memory beside both the document and the RTF made from it.
    text.reset();
    return entrybody::fromDocument(doc);
}

QString bodyCutText()
{
    return translate(QStringLiteral("cli"), QStringLiteral("msg_bodycut"),
                     QStringLiteral("the entry is too large or damaged: only the part before the "
                                    "reader's limits was printed"));
}

// Collects the small pieces of a streamed output into larger writes.
class OutputBuffer
{
public:
    // The callback runs from append(), flush() and the destructor, so whatever it captures must
    // outlive the buffer.
    explicit OutputBuffer(std::function<void(const QByteArray &)> write)
        : m_write(std::move(write))
    {
    }
    // The last piece is usually below the threshold and would be lost without this flush. Copying
    // is disabled because two copies would each write the same pending bytes.
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    // Each piece is converted to UTF-8 on its own, so a surrogate pair has to arrive within one
    // piece. The size is tested after appending: with 65,000 bytes pending, a piece of 1,000 bytes
    // makes one write of 66,000.
    void append(QStringView text)
    {
        m_bytes += text.toUtf8();
        if (m_bytes.size() >= 64 * 1024)
            flush();
    }
    void flush()
    {
        if (!m_bytes.isEmpty())
            m_write(m_bytes);
        m_bytes.clear();
    }

private:
    std::function<void(const QByteArray &)> m_write;
    QByteArray m_bytes;
};

// Every check on its own, not only the first that fails.
QStringList problemsOf(const EntryStore &store, const diaryResult &r)
{
    const EntryReadResult info = store.readEntryInfo(r.datum, r.entry);
    if (info.status == EntryStatus::NotFound)
        return {QStringLiteral("information file missing")};
    if (!info.ok())
        return {info.error};
    QStringList problems;
    const LoggedInUser &user = store.user();
    if (info.info.usrname != user.username)
        problems.append(
            QStringLiteral("owner is %1")
                .arg(info.info.usrname.isEmpty() ? QStringLiteral("(none)") : info.info.usrname));
    if (info.info.usrpw != user.userpw)
        problems.append(reasonText(PasswordReason::Password));
    // The digests are computed from the body file as it lies on disk, without going through
    // readEntry, which can refuse an entry and would then hide the remaining problems.
    const QString body = store.bodyPath(r.datum, r.entry);
    if (info.info.sha1 != sha1OfFile(body))
        problems.append(QStringLiteral("SHA-1 digest does not match the body"));
    if (info.info.md5 != md5OfFile(body))
        problems.append(QStringLiteral("MD5 digest does not match the body"));
    return problems;
}

} // namespace

EntryCommand::EntryCommand(const CliIo &io)
    : Command(QStringLiteral("entry"),
              translate(QStringLiteral("cli"), QStringLiteral("entry_description"),
                        QStringLiteral("Lists, shows, adds and checks the entries of one user. The "
                                       "password is the first line of standard input.")),
              io)
{
}

// One list serves every verb. run() does not reject an option that the verb has no use for, such
// as --title with list.
QList<QCommandLineOption> EntryCommand::options() const
{
    QCommandLineOption entry = entryOption();
    // Because of this default and the one for the format, value() returns something usable when
    // the option is absent, and run() can validate both without asking whether they were given.
    entry.setDefaultValue(QStringLiteral("1"));
    QCommandLineOption format(QStringLiteral("format"),
                              translate(QStringLiteral("cli"), QStringLiteral("option_format"),
                                        QStringLiteral("how show prints the entry (default text)")),
                              QStringLiteral("text|rtf|html"), QStringLiteral("text"));
    QCommandLineOption title(QStringLiteral("title"),
                             translate(QStringLiteral("cli"), QStringLiteral("option_title"),
                                       QStringLiteral("the title of the new entry")),
                             QStringLiteral("T"));
    QCommandLineOption encoding(
        QStringLiteral("encoding"),
        translate(QStringLiteral("cli"), QStringLiteral("option_encoding"),
                  QStringLiteral("the encoding of a text FILE without byte order mark that is not "
                                 "UTF-8 (for example windows-1252, iso-8859-15, utf-16le)")),
        QStringLiteral("NAME"));
    QCommandLineOption from(
        QStringLiteral("from"),
        translate(QStringLiteral("cli"), QStringLiteral("option_from"),
                  QStringLiteral("the first day export writes or search examines")),
        QStringLiteral("YYYY-MM-DD"));
    QCommandLineOption to(
        QStringLiteral("to"),
        translate(QStringLiteral("cli"), QStringLiteral("option_to"),
                  QStringLiteral("the last day export writes or search examines")),
        QStringLiteral("YYYY-MM-DD"));
    QCommandLineOption caseSensitive(
        QStringLiteral("case"),
        translate(QStringLiteral("cli"), QStringLiteral("option_case"),
                  QStringLiteral("search tells capitals from small letters")));
    return {userOption(), dateOption(), entry, format,        title,
            encoding,     from,         to,    forceOption(), caseSensitive};
}

QList<Command::SubCommand> EntryCommand::subCommands() const
{
    return {{QStringLiteral("list"), QStringLiteral("--user NAME"),
             translate(QStringLiteral("cli"), QStringLiteral("entry_list"),
                       QStringLiteral("date, number and title of every entry"))},
            {QStringLiteral("show"),
             QStringLiteral("--user NAME --date YYYY-MM-DD [--entry N] [--format text|rtf|html]"),
             translate(QStringLiteral("cli"), QStringLiteral("entry_show"),
                       QStringLiteral("prints one entry"))},
            {QStringLiteral("add"),
             QStringLiteral("--user NAME --date YYYY-MM-DD [--title T] [--encoding NAME] FILE"),
             translate(QStringLiteral("cli"), QStringLiteral("entry_add"),
                       QStringLiteral("adds FILE (RTF, else text: by its byte order mark, UTF-8 "
                                      "or --encoding) as the next entry of the day"))},
            {QStringLiteral("verify"), QStringLiteral("--user NAME"),
             translate(QStringLiteral("cli"), QStringLiteral("entry_verify"),
                       QStringLiteral("checks owner, password and both digests of every entry"))},
            {QStringLiteral("export"),
             QStringLiteral("--user NAME [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
                            "[--format text|rtf|html] [--force] OUT"),
             translate(QStringLiteral("cli"), QStringLiteral("entry_export"),
                       QStringLiteral("writes the entries of a period, oldest first, as one "
                                      "document OUT with dates and titles as headings (HTML with "
                                      "its pictures inside); entries that fail a check are left "
                                      "out"))},
            {QStringLiteral("search"),
             QStringLiteral("--user NAME [--case] [--from YYYY-MM-DD] [--to YYYY-MM-DD] TEXT"),
             translate(QStringLiteral("cli"), QStringLiteral("entry_search"),
                       QStringLiteral("date, number and title of every entry whose text holds "
                                      "TEXT or whose title is TEXT; exit 1 when none does"))}};
}

// The arguments are checked before the login, so a mistyped command fails without touching the
// account. The order also carries preconditions: the word count is settled before words.first() is
// used, and the encoding name is proved valid before decodeText builds a decoder from it.
int EntryCommand::run(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    // value(0) returns an empty string when there are no words; that matches no verb and leads to
    // the usage text.
    const QString verb = positional.value(0);
    const QStringList words = positional.mid(1);
    const QString name = parser.value(QStringLiteral("user"));
    if (name.isEmpty())
        return usageError(QLatin1String(kUsage));
    // The date is parsed for every verb but must be valid only for these two; for the others an
    // invalid QDate is simply left unused.
    const bool needsDate = verb == QLatin1String("show") || verb == QLatin1String("add");
    const QDate date = QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate);
    if (needsDate && !date.isValid())
        return usageError(QStringLiteral("--date must be YYYY-MM-DD"));
    bool numberOk = true;
    const int number = parser.value(QStringLiteral("entry")).toInt(&numberOk);
    const QString format = parser.value(QStringLiteral("format"));
    // "0", "-1" and "abc" all fail here, so number - 1 below is never negative.
    if (!numberOk || number < 1 || !QStringList{"text", "rtf", "html"}.contains(format))
        return usageError(QLatin1String(kUsage));
    const bool exporting = verb == QLatin1String("export");
    const bool searching = verb == QLatin1String("search");
    const bool known = verb == QLatin1String("list") || verb == QLatin1String("verify") || needsDate
                       || exporting || searching;
    const bool oneWord = verb == QLatin1String("add") || exporting || searching;
    // The verb is not part of words: add, export and search need exactly one further word, while
    // list, show and verify take none.
    if (!known || words.size() != (oneWord ? 1 : 0))
        return usageError(QLatin1String(kUsage));
    if (exporting)
        return exportEntries(parser, name, format, words.first());
    if (searching)
        return searchEntries(parser, name, words.first());
    const QString encoding = parser.value(QStringLiteral("encoding"));
    // A default-flag decoder is built just to see whether Qt knows the name. An unknown name is
    // thereby reported as such and not later as a file that fails to decode.
    if (!encoding.isEmpty() && !QStringDecoder(encoding.toLatin1().constData()).isValid())
        return usageError(translate(QStringLiteral("cli"), QStringLiteral("msg_unknownencoding"),
                                    QStringLiteral("unknown encoding %1"))
                              .arg(encoding));
    const QString title = parser.value(QStringLiteral("title"));
    // U+FFFD is what Qt puts in place of argument bytes it cannot decode, so a title that holds it
    // has already lost characters.
    if (title.contains(QChar::ReplacementCharacter))
        return usageError(
            translate(QStringLiteral("cli"), QStringLiteral("msg_titlenottext"),
                      QStringLiteral("the title is not valid text in the terminal's encoding")));

    // The user is declared before the store and so outlives it, whether the store copies it or
    // refers to it.
    LoggedInUser user;
    int exitCode = ExitOk;
    if (!logIn(parser, name, &user, &exitCode))
        return exitCode;
    const EntryStore store(user);
    if (verb == QLatin1String("list"))
        return listEntries(store);
    if (verb == QLatin1String("verify"))
        return verifyEntries(store);
    // The user's entry 1 is entry 0 in the store.
    if (verb == QLatin1String("show"))
        return showEntry(store, date, number - 1, format);
    return addEntry(store, date, title, words.first(), encoding);
}

int EntryCommand::listEntries(const EntryStore &store) const
{
    for (const diaryResult &r : allEntries(store)) {
        const EntryReadResult info = store.readEntryInfo(r.datum, r.entry);
        // An entry whose information cannot be read is still listed, with an empty title, so every
        // line keeps its three tab-separated columns. The title is inserted last, because a "%1"
        // in it would be replaced by any arg() call that came after.
        printOut(QStringLiteral("%1\t%2\t%3\n")
                     .arg(r.datum.toString(Qt::ISODate))
                     .arg(r.entry + 1)
                     .arg(info.ok() && info.info.hasTitleAndTimes() ? info.info.title : QString()));
    }
    return ExitOk;
}

int EntryCommand::showEntry(const EntryStore &store, const QDate &date, int n,
                            const QString &format) const
{
    const EntryReadResult r = store.readEntry(date, n);
    // Only Ok leaves the switch; every other status returns with its own message, so r.body is
    // used only after a successful read. n counts from 0 and is raised by one for the message.
    switch (r.status) {
    case EntryStatus::Ok:
        break;
    case EntryStatus::NotFound:
        return failed(
            QStringLiteral("no entry %1 on %2").arg(n + 1).arg(date.toString(Qt::ISODate)));
    case EntryStatus::BodyMissing:
        return failed(QStringLiteral("the body file of the entry is missing"));
    case EntryStatus::NeedsPassword:
        return failed(QStringLiteral("entry not shown: %1").arg(reasonText(r.reason)));
    case EntryStatus::Failed:
        return failed(r.error);
    }
    // The stored bytes go out unchanged. Nothing is parsed, so no report is filled and the check
    // for a cut body below does not apply.
    if (format == QLatin1String("rtf")) {
        writeOut(r.body);
        return ExitOk;
    }
    // Written paragraph by paragraph: a large body is never held a second time as one string.
    RichText::ReadReport report;
    {
        // The inner block ends the buffer's life before report.cut is examined. The readable part
        // of a damaged entry is therefore written in full first, and the failure is reported after
        // it.
        OutputBuffer out([this](const QByteArray &bytes) { writeOut(bytes); });
        const RichText::WriteText write = [&out](QStringView s) { out.append(s); };
        if (format == QLatin1String("html")) {
            QTextDocument doc;
            QString error;
            // If loading fails, nothing has been appended yet, so no partial HTML is printed.
            if (!entrybody::loadInto(&doc, r.body, r.info.bg_color, &error, &report))
                return failed(error);
            if (r.info.hasTitleAndTimes())
                doc.setMetaInformation(QTextDocument::DocumentTitle, r.info.title);
            RichText::writeHtml(doc, write);
        } else {
            RichText::writePlainText(r.body, CodePage::current(), write, &report);
        }
    }
    // Output that stops early still ends in failed(), so a script can tell a partial entry from a
    // whole one.
    if (report.cut)
        return failed(bodyCutText());
    return ExitOk;
}

int EntryCommand::addEntry(const EntryStore &store, const QDate &date, const QString &title,
                           const QString &file, const QString &encoding) const
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    QByteArray bytes;
    // The limit applies while reading, so a huge file is turned down without being loaded whole.
    // Ok is the only result that goes on.
    switch (RichText::readAtMost(in, RichText::MaxBodyBytes, &bytes)) {
    case RichText::BoundedRead::Ok:
        break;
    case RichText::BoundedRead::TooLarge:
        return usageError(entrymsg::fileTooLarge(file));
    case RichText::BoundedRead::Failed:
        return usageError(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    }
    QString error;
    const std::optional<QByteArray> body = bodyFromFile(bytes, encoding, file, &error);
    // Releases the input before the store does its work. For RTF the body shares the same data, so
    // only a reference is dropped; for text the input is really freed.
    bytes = QByteArray();
    if (!body)
        return usageError(error);
    OpenedDiary state;
    state.title = title;
    if (!store.addEntry(date, *body, EntryInfo::DefaultBackground, -1, state, &error))
        return failed(error);
    // The store chooses the number and hands it back in state.entry, counted from 0: for the third
    // entry of a day it holds 2, and 3 is printed.
    printOut(QStringLiteral("%1\t%2\n").arg(date.toString(Qt::ISODate)).arg(state.entry + 1));
    return ExitOk;
}

// Only entries with problems get a line of their own. With 12 entries and 2 bad ones this prints
// two lines and then "12 entries checked, 2 with problems", and returns ExitFailed; an empty diary
// reports 0 and 0 and returns ExitOk.
int EntryCommand::verifyEntries(const EntryStore &store) const
{
    int bad = 0;
    const diaryResults all = allEntries(store);
    for (const diaryResult &r : all) {
        const QStringList problems = problemsOf(store, r);
        if (problems.isEmpty())
            continue;
        ++bad;
        printOut(QStringLiteral("%1\t%2\t%3\n")
                     .arg(r.datum.toString(Qt::ISODate))
                     .arg(r.entry + 1)
                     .arg(problems.join(QStringLiteral("; "))));
    }
    printOut(QStringLiteral("%1 entries checked, %2 with problems\n").arg(all.size()).arg(bad));
    return bad == 0 ? ExitOk : ExitFailed;
}

} // namespace lrvzq::cli
