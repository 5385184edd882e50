// lrvzq entry list|show|add|verify: the entries of one user. The password is the first line of
// standard input, never an argument.
#include "cli/CliRegistry.h"

#include "crypto/CipherKey.h"
#include "crypto/Digests.h"
#include "accounts/AccountStore.h"
#include "startup/DirectorySet.h"
#include "entries/EntryBody.h"
#include "entries/EntryStore.h"
#include "platform/SpecialFolders.h"
#include "richtext/RichTextIo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <cstdio>

namespace {

using namespace lrvzq;
using namespace lrvzq::cli;

const char kUsage[] =
    "usage: lrvzq entry list --user NAME | show --user NAME --date YYYY-MM-DD [--entry N] "
    "[--format text|rtf|html] | add --user NAME --date YYYY-MM-DD [--title T] FILE | verify --user NAME "
    "(password on stdin)";

// Errors go to stderr in the terminal's 8-bit encoding, which keeps them out of an entry that is
// being redirected from stdout to a file.
int failed(const QString &message)
{
    std::fprintf(stderr, "lrvzq: %s\n", message.toLocal8Bit().constData());
    return ExitFailed;
}

// Options of the form --name VALUE, plus the remaining words.
struct Options
{
    QHash<QString, QString> values;
    QStringList words;
    QString bad; // first option without a value or not allowed
};

// Splits "--user NAME notes.txt" into the value user = NAME and the word notes.txt. An option
// takes the next word whatever it looks like, so "--title --x" gives the title "--x". If an option
// is repeated, the last value wins. The form --user=NAME is refused, because "user=NAME" is not an
// allowed name.
Options parseOptions(const QStringList &args, const QStringList &allowed)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            o.words.append(a);
            continue;
        }
        const QString name = a.mid(2);
        // The second condition catches an option at the very end of the line, which has no word
        // left for its value.
        if (!allowed.contains(name) || i + 1 >= args.size()) {
            o.bad = a;
            return o;
        }
        // The increment steps over the value, so the loop does not collect it again as a plain
        // word.
        o.values.insert(name, args[++i]);
    }
    return o;
}

// Logs the user in with the password from stdin; on failure prints why and returns false.
bool logIn(const Globals &globals, const QString &name, LoggedInUser *user, int *exitCode)
{
    QString error;
    // The directory is settled before stdin is read, so the password is not consumed when there is
    // no diary to log in to.
    const QString workingdir = diaryWorkingDirectory(globals, &error);
    if (workingdir.isEmpty()) {
        *exitCode = failed(error);
        return false;
    }
    const int r = loginUser(workingdir, name, readFirstStdinLine(), *user);
    if (r == LoginUnknownUser)
        *exitCode = usageError(QStringLiteral("no user account %1").arg(name));
    else if (r != LoginOk)
        *exitCode = failed(QStringLiteral("wrong password for %1").arg(name));
    return r == LoginOk;
}

// None is not a refusal and yields a null string. The switch lists each value without a default,
// so a compiler with enum warnings can report a reason added later.
QString reasonText(PasswordReason reason)
{
    switch (reason) {
    case PasswordReason::Owner: return QStringLiteral("saved by another user");
    case PasswordReason::Password: return QStringLiteral("saved with another password");
    case PasswordReason::Digest: return QStringLiteral("body does not match its digests (damaged or changed)");
    case PasswordReason::None: break;
    }
    return {};
}

// The captions serve only to put the results in order and are then dropped; callers read titles
// again through readEntryInfo.
diaryResults allEntries(const EntryStore &store)
{
    QStringList captions;
    diaryResults results;
    store.listAllEntries(&captions, &results);
    return resultsInCaptionOrder(captions, results);
}

int listEntries(const EntryStore &store)
{
    for (const diaryResult &r : allEntries(store)) {
        const EntryReadResult info = store.readEntryInfo(r.datum, r.entry);
        // An unreadable information file leaves the title column empty but does not hide the
        // entry. The number is printed as r.entry + 1, the form that --entry accepts, so a listed
        // line can be passed on to show.
        printOut(QStringLiteral("%1\t%2\t%3\n")
                     .arg(r.datum.toString(Qt::ISODate))
                     .arg(r.entry + 1)
                     .arg(info.ok() && info.info.hasTitleAndTimes() ? info.info.title : QString()));
    }
    return ExitOk;
}

int showEntry(const EntryStore &store, const QDate &date, int n, const QString &format)
{
    // Every status other than Ok returns from the switch, so the code after it may rely on r.body
    // and r.info.
    const EntryReadResult r = store.readEntry(date, n);
    switch (r.status) {
    case EntryStatus::Ok: break;
    case EntryStatus::NotFound: return failed(QStringLiteral("no entry %1 on %2").arg(n + 1).arg(date.toString(Qt::ISODate)));
    case EntryStatus::BodyMissing: return failed(QStringLiteral("the body file of the entry is missing"));
    case EntryStatus::NeedsPassword: return failed(QStringLiteral("entry not shown: %1").arg(reasonText(r.reason)));
    case EntryStatus::Failed: return failed(r.error);
    }
    if (format == QLatin1String("rtf")) {
        // The length is passed explicitly and no text conversion is involved, so stored bytes of
        // any value, zero included, come out unchanged.
        std::fwrite(r.body.constData(), 1, size_t(r.body.size()), stdout);
        return ExitOk;
    }
    if (format == QLatin1String("html")) {
        QTextDocument doc;
        QString error;
        // The document is filled completely before anything is printed, so a failed load leaves
        // stdout empty.
        if (!entrybody::loadInto(&doc, r.body, r.info.bg_color, &error))
            return failed(error);
        printOut(doc.toHtml());
        return ExitOk;
    }
    QString text = entrybody::plainText(r.body);
    // Adds a line ending only where one is missing, so the prompt starts on a new line and a text
    // that has its own is not given a second. An empty entry prints one line ending.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    printOut(text);
    return ExitOk;
}

// RTF files are stored as they are; anything else is UTF-8 text, stored as RTF so that no character
// is lost to the 8-bit code page.
QByteArray bodyFromFile(const QByteArray &bytes)
{
    // Whitespace before {\rtf is ignored for the decision only; the bytes returned still contain
    // it.
    if (bytes.trimmed().startsWith("{\\rtf"))
        return bytes;
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8(bytes));
    return entrybody::fromDocument(doc);
}

int addEntry(const EntryStore &store, const QDate &date, const QString &title, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    const QByteArray body = bodyFromFile(in.readAll());
    // Numbers count from 0, so the day's count is the number of the next entry: with two entries
    // stored as 0 and 1, the new one is saved as 2 and printed as 3.
    const int n = store.countEntriesOfDay(date);
    OpenedDiary state;
    state.title = title;
    QString error;
    if (!store.saveEntry(n, date, body, EntryInfo::DefaultBackground, -1, state, &error))
        return failed(error);
    printOut(QStringLiteral("%1\t%2\n").arg(date.toString(Qt::ISODate)).arg(n + 1));
    return ExitOk;
}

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
        problems.append(QStringLiteral("owner is %1").arg(info.info.usrname.isEmpty() ? QStringLiteral("(none)") : info.info.usrname));
    if (info.info.usrpw != user.userpw)
        problems.append(reasonText(PasswordReason::Password));
    const QString body = store.bodyPath(r.datum, r.entry);
    if (info.info.sha1 != sha1OfFile(body))
        problems.append(QStringLiteral("SHA-1 digest does not match the body"));
    if (info.info.md5 != md5OfFile(body))
        problems.append(QStringLiteral("MD5 digest does not match the body"));
    return problems;
}

// Exit code and summary follow from the same count: a single bad entry is enough for ExitFailed,
// and a diary without entries passes. The list is kept in a variable because its size is needed
// after the loop.
int verifyEntries(const EntryStore &store)
{
    int bad = 0;
    const diaryResults all = allEntries(store);
    for (const diaryResult &r : all) {
        const QStringList problems = problemsOf(store, r);
        if (problems.isEmpty())
            continue;
        ++bad;
        printOut(QStringLiteral("%1\t%2\t%3\n").arg(r.datum.toString(Qt::ISODate)).arg(r.entry + 1).arg(problems.join(QStringLiteral("; "))));
    }
    printOut(QStringLiteral("%1 entries checked, %2 with problems\n").arg(all.size()).arg(bad));
    return bad == 0 ? ExitOk : ExitFailed;
}

// All arguments are checked before logIn, so a wrong command line never waits for a password on
// stdin.
int runEntry(const QStringList &args, const Globals &globals)
{
    // On an empty list value(0) and mid(1) give an empty verb and no options, which ends in the
    // usage text because the name is missing.
    const QString verb = args.value(0);
    const Options o = parseOptions(args.mid(1), {QStringLiteral("user"), QStringLiteral("date"), QStringLiteral("entry"),
                                                 QStringLiteral("format"), QStringLiteral("title")});
    const QString name = o.values.value(QStringLiteral("user"));
    if (!o.bad.isEmpty() || name.isEmpty())
        return usageError(QLatin1String(kUsage));
    const bool needsDate = verb == QLatin1String("show") || verb == QLatin1String("add");
    const QDate date = QDate::fromString(o.values.value(QStringLiteral("date")), Qt::ISODate);
    if (needsDate && !date.isValid())
        return usageError(QStringLiteral("--date must be YYYY-MM-DD"));
    bool numberOk = true;
    // The fallbacks "1" and "text" pass the check below, so it judges only what the user typed:
    // "0" and "x1" are refused as entry numbers.
    const int number = o.values.value(QStringLiteral("entry"), QStringLiteral("1")).toInt(&numberOk);
    const QString format = o.values.value(QStringLiteral("format"), QStringLiteral("text"));
    if (!numberOk || number < 1 || !QStringList{"text", "rtf", "html"}.contains(format))
        return usageError(QLatin1String(kUsage));
    const bool known = verb == QLatin1String("list") || verb == QLatin1String("verify") || needsDate;
    // Only add takes a word besides its options, the file. This check is what makes
    // o.words.first() valid at the end of the function.
    if (!known || o.words.size() != (verb == QLatin1String("add") ? 1 : 0))
        return usageError(QLatin1String(kUsage));

    LoggedInUser user;
    int exitCode = ExitOk;
    if (!logIn(globals, name, &user, &exitCode))
        return exitCode;
    // The store is built only after a successful login, from the user that logIn filled in.
    const EntryStore store(user);
    if (verb == QLatin1String("list"))
        return listEntries(store);
    if (verb == QLatin1String("verify"))
        return verifyEntries(store);
    if (verb == QLatin1String("show"))
        return showEntry(store, date, number - 1, format);
    return addEntry(store, date, o.values.value(QStringLiteral("title")), o.words.first());
}

// The only reference to runEntry, which is local to this file; without this object the command
// could not be reached.
const Registration entryReg{"entry",
                            "entry list|show|add|verify --user NAME ... (password on stdin)",
                            &runEntry};

} // namespace
