// Peak memory of lrvzq on hostile entry bodies up to the size cap, each figure beside its bound.
// Every case is generated here (nothing is checked in), stored as the diary stores it, and then
// printed by `lrvzq entry show` as text and as HTML, or handed to `lrvzq entry add`; the peak
// resident set of each lrvzq process comes from wait4(). Not a test: run bin/lrvzq_hostile_bench
// (a Release build gives the figures users see). Exit status 1 when a figure is over its bound.
#include "accounts/AccountStore.h"
#include "crypto/CipherKey.h"
#include "entries/EntryStore.h"
#include "platform/CodePage.h"
#include "platform/SystemSettings.h"
#include "richtext/BodyLimits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lrvzq;

namespace {

constexpr qint64 Cap = RichText::MaxBodyBytes;
constexpr qint64 BoundKiB = 1024 * 1024; // 1 GiB

struct Run
{
    int exitCode = -1;
    qint64 peakKiB = 0;
    double seconds = 0;
};

// lrvzq with the password on standard input, output and messages thrown away.
Run runLrvzq(const QStringList &args)
{
    // owned keeps the argument bytes alive for the pointers in argv, so it is filled completely
    // before the pointers are taken; a later append could move them.
    QList<QByteArray> owned{QByteArray(LRVZQ_CLI_PATH)};
    for (const QString &a : args)
        owned.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2];
    if (::pipe(in) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::close(in[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    // sizeof counts the terminating null, which is left out of the write. The seven bytes fit the
    // pipe's buffer, so the write does not wait for the reader; closing the end then gives end of
    // file.
    const char password[] = "secret\n";
    (void)!::write(in[1], password, sizeof password - 1);
    ::close(in[1]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    // A process killed by a signal gets 128 plus the signal's number, as in a shell: SIGKILL (9)
    // gives 137, and report() counts such values as failures. On Linux ru_maxrss is in KiB, like
    // BoundKiB, and wait4() gives it for this child alone.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.peakKiB = usage.ru_maxrss;
    r.seconds = double(timer.nsecsElapsed()) / 1e9;
    return r;
}

// piece repeated after head until the body reaches the cap, then tail.
QByteArray fill(const QByteArray &head, const QByteArray &piece, const QByteArray &tail)
{
    // Only whole pieces are added, so the body can end short of the cap by up to one byte less
    // than a piece. piece must not be empty, or the loop would not end.
    QByteArray b = head;
    const qsizetype room = Cap - head.size() - tail.size();
    b.reserve(Cap);
    while (b.size() + piece.size() <= head.size() + room)
        b += piece;
    return b + tail;
}

// Every % in pattern becomes the running number, so {\f% F;} gives {\f0 F;}, {\f1 F;} and so on,
// each entry distinct. Pieces grow with the digits, so each is measured before it is added.
QByteArray numberedFill(const QByteArray &head, const char *pattern, const QByteArray &tail)
{
    QByteArray b = head;
    b.reserve(Cap);
    for (int i = 0;; ++i) {
        const QByteArray piece = QByteArray(pattern).replace("%", QByteArray::number(i));
        if (b.size() + piece.size() + tail.size() > Cap)
            break;
        b += piece;
    }
    return b + tail;
}

// A single colour compresses to very little, while the decoded image takes 4 bytes per pixel:
// 100,000,000 bytes for 5000 x 5000.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

// The same picture made distinct (bytes after the end chunk are ignored by readers), so no two
// share a document resource.
QByteArray pictures(const QByteArray &picture, int most)
{
    QByteArray b = "{\\rtf1 before\\par ";
    b.reserve(Cap);
    for (int i = 0; i < most; ++i) {
        const QByteArray pict
            = "{\\pict\\pngblip " + (picture + QByteArray::number(i)).toHex() + "}\n";
        if (b.size() + pict.size() + 7 > Cap)
            break;
        b += pict;
    }
    return b + "after}";
}

// Makes a real 1 x 1 PNG and rewrites its header to claim another size, so a small file asks the
// reader for a large image. salt, added after the end chunk, keeps the files distinct.
QByteArray pngClaiming(quint32 width, quint32 height, int salt)
{
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    tiny.save(&out, "PNG");
    // Width and height of the IHDR chunk (type at 12, data at 16, CRC at 29), CRC made anew.
    for (int i = 0; i < 4; ++i) {
        // PNG numbers are big-endian: 4000 is 0x00000fa0, stored as 00 00 0f a0.
        bytes[16 + i] = char(width >> (24 - 8 * i));
        bytes[20 + i] = char(height >> (24 - 8 * i));
    }
    // The CRC-32 that PNG uses, over the chunk type and data, bytes 12 to 28. With the old value a
    // reader could reject the header without acting on the claimed size.
    quint32 crc = 0xffffffffu;
    for (int at = 12; at < 29; ++at) {
        crc ^= static_cast<unsigned char>(bytes[at]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char(crc >> (24 - 8 * i));
    return bytes + QByteArray::number(salt);
}

// make builds the body when called, so main holds one case's body at a time and not the whole
// list's.
struct ShowCase
{
    const char *name;
    std::function<QByteArray()> make;
};

QList<ShowCase> showCases()
{
    return {
        {"colour table", [] { return fill("{\\rtf1{\\colortbl", ";", "}x}"); }},
        {"font table", [] { return numberedFill("{\\rtf1{\\fonttbl", "{\\f% F;}", "}x}"); }},
        {"\\par only", [] { return fill("{\\rtf1 ", "\\par ", "}"); }},
        {"text paragraphs",
         [] {
             // Just under the paragraph limit, the rest of the cap as text: nothing is cut.
             const qsizetype line = Cap / (RichText::MaxParagraphs - 1000) - 5;
             // The 5 taken off line is the length of "\par ", so a whole piece is Cap /
             // (MaxParagraphs - 1000) bytes and the body holds about MaxParagraphs - 1000 of them.
             return fill("{\\rtf1 ", QByteArray(line, 'w') + "\\par ", "}");
         }},
        {"one long paragraph", [] { return fill("{\\rtf1 ", QByteArray(4096, 'w'), "}"); }},
        {"format runs", [] { return fill("{\\rtf1 ", "\\b x\\b0 y", "}"); }},
        {"deep nesting",
         [] { return "{\\rtf1 " + QByteArray(Cap / 2 - 8, '{') + QByteArray(Cap / 2 - 8, '}'); }},
        {"png headers claiming 16 Mpx",
         [] {
             QByteArray b = "{\\rtf1 ";
             for (int i = 0; b.size() < Cap - 4096; ++i)
                 b += "{\\pict\\pngblip " + pngClaiming(4000, 4000, i).toHex() + "}\n";
             return b + "}";
         }},
        {"medium pictures 2000x2000", [] { return pictures(png(2000, 2000), 100000); }},
        {"seven large pictures 5000x5000", [] { return pictures(png(5000, 5000), 7); }},
        {"one 64 MB picture (\\bin)",
         [] {
             // \bin takes n raw bytes after the single space, so the picture fills the body
             // without the doubling that hex brings. The 4096 leaves room for the RTF around it.
             const qsizetype n = Cap - 4096;
             return "{\\rtf1 a{\\pict\\wmetafile8\\bin" + QByteArray::number(n) + ' '
                    + QByteArray(n, '\x5a') + "}b}";
         }},
        {"plain body of line breaks", [] { return QByteArray(Cap, '\n'); }},
        {"plain body, one line", [] { return QByteArray(Cap, 'w'); }},
    };
}

struct AddCase
{
    const char *name;
    std::function<QString(const QString &dir)> file;
};

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

QList<AddCase> addCases()
{
    return {
        {"/dev/zero", [](const QString &) { return QStringLiteral("/dev/zero"); }},
        {"file one byte over the cap",
         [](const QString &dir) {
             QFile f(dir + "over.rtf");
             if (f.open(QIODevice::WriteOnly))
                 (void)f.resize(Cap + 1);
             return f.fileName();
         }},
        {"RTF colour table at the cap",
         [](const QString &dir) {
             return writeFile(dir + "colours.rtf", fill("{\\rtf1{\\colortbl", ";", "}x}"));
         }},
        {"RTF text at the cap",
         [](const QString &dir) {
             return writeFile(dir + "text.rtf", fill("{\\rtf1 ", QByteArray(4096, 'w'), "}"));
         }},
        {"text, one line at the cap",
         [](const QString &dir) { return writeFile(dir + "line.txt", QByteArray(Cap, 'w')); }},
        {"text, line breaks at the cap",
         [](const QString &dir) { return writeFile(dir + "breaks.txt", QByteArray(Cap, '\n')); }},
        {"text, umlauts at the cap",
         [](const QString &dir) {
             // ä takes two bytes in UTF-8, so half as many characters fill the cap.
             return writeFile(dir + "umlauts.txt", QByteArray("\xc3\xa4").repeated(Cap / 2));
         }},
    };
}

void report(const char *name, const char *command, const Run &r, bool *over)
{
    // Error exits below 128 do not count against a case, for instance when an input is refused.
    const bool ok = r.peakKiB <= BoundKiB && r.exitCode < 128;
    *over |= !ok;
    std::printf("%-32s %-18s %8.1f MiB   bound %6.0f MiB   exit %3d   %5.1f s   %s\n", name,
                command, double(r.peakKiB) / 1024.0, double(BoundKiB) / 1024.0, r.exitCode,
                r.seconds, ok ? "ok" : "OVER");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const SystemSettings system = SystemSettings::load(QCoreApplication::applicationDirPath());
    // Entries are written by this process and read by lrvzq, so both need the same key text and
    // code page, set before the store is used.
    setCipherKeyText(system.cipherKeyText);
    CodePage::setCurrent(system.codePage);

    QTemporaryDir tmp;
    const QString workdir = tmp.path() + QStringLiteral("/users/");
    QDir().mkpath(workdir);
    const QStringList base{QStringLiteral("--workdir"), workdir};
    // The password that runLrvzq writes becomes the account's, so loginUser below must use the
    // same one. Exit status 2 means that the set-up failed, apart from the 1 for a case that went
    // wrong.
    if (runLrvzq(base + QStringList{"user", "add", "bench"}).exitCode != 0) {
        std::fprintf(stderr, "lrvzq user add failed\n");
        return 2;
    }
    LoggedInUser user;
    if (loginUser(workdir, QStringLiteral("bench"), QStringLiteral("secret"), user)
        != LoginResult::Ok)
        return 2;
    const EntryStore store(user);

    std::printf("Peak resident memory of lrvzq per hostile input (cap %lld MB)\n",
                Cap / (1024 * 1024));
    bool over = false;
    QDate day(2001, 1, 1);
    for (const ShowCase &c : showCases()) {
        {
            // The inner block frees the body, which can be as large as the cap, before runLrvzq
            // forks. On Linux a child's peak can include the pages it had from its parent before
            // exec, which would raise the figure.
            const QByteArray body = c.make();
            OpenedDiary state;
            QString error;
            // Each saved case is entry 0 of a day of its own, so --date alone picks it. When
            // saving fails, day stays as it is and the next case uses it.
            if (!store.saveEntry(0, day, body, EntryInfo::DefaultBackground, -1, state, &error)) {
                std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(error));
                over = true;
                continue;
            }
        }
        const QString date = day.toString(Qt::ISODate);
        for (const char *format : {"text", "html"}) {
            const Run r = runLrvzq(base
                                   + QStringList{"entry", "show", "--user", "bench", "--date", date,
                                                 "--format", QLatin1String(format)});
            // QByteArray makes this a comparison of contents; two char pointers would be compared
            // by address.
            report(c.name,
                   format == QByteArray("text") ? "show --format text" : "show --format html", r,
                   &over);
        }
        day = day.addDays(1);
    }
    const QString files = tmp.path() + QStringLiteral("/");
    for (const AddCase &c : addCases()) {
        const QString file = c.file(files);
        const Run r = runLrvzq(
            base + QStringList{"entry", "add", "--user", "bench", "--date", "2030-01-01", file});
        report(c.name, "add", r, &over);
        // Only files made in the temporary folder are removed, which leaves /dev/zero alone.
        // Removing each one after its run keeps disk use to one input file at a time.
        if (file.startsWith(files))
            QFile::remove(file);
    }
    return over ? 1 : 0;
}
