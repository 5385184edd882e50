// lrvzq crypt ... / lrvzq digest ...: the fixed cipher and the entry digests from the command line.
#include "cli/CliRegistry.h"

#include "crypto/CipherKey.h"
#include "crypto/Digests.h"
#include "crypto/TDCP_blowfish.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using namespace lrvzq::cli;

// The message goes to stderr, so a digest or cipher text on stdout is never mixed with it. It is
// passed as the argument of %s and not as the format, so a percent sign in a path is printed as it
// stands.
int failed(const QString &message)
{
    std::fprintf(stderr, "lrvzq: %s\n", message.toLocal8Bit().constData());
    return ExitFailed;
}

// One file through a freshly keyed cipher; OUT is replaced only when everything was written.
int cryptFile(bool encrypt, const QString &inPath, const QString &outPath)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1: %2").arg(inPath, in.errorString()));
    // QSaveFile gives its temporary file the mode of an existing target, so the mode is set below
    // only for a new OUT.
    const bool existed = QFileInfo::exists(outPath);
    // The output goes to a temporary file that commit() renames to outPath. Each return before
    // that drops the temporary file and leaves an existing OUT untouched.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return usageError(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    // Diary files are their owner's only, in clear even more so; an existing file keeps its mode.
    if (!existed)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TDCP_blowfish cipher;
    QString error;
    if (!cipher.initWithProgramKey(&error))
        return failed(error);
    const qint64 size = in.size();
    const qint64 done = encrypt ? cipher.EncryptStream(in, out, size, &error)
                                : cipher.DecryptStream(in, out, size, &error);
    cipher.Burn();
    // The count must equal the size taken before the run: for a 100-byte input a return of 96 ends
    // here, without a commit. An empty error means that the cipher reported nothing, so the short
    // count itself becomes the message.
    if (done != size)
        return failed(error.isEmpty() ? QStringLiteral("short read from %1").arg(inPath) : error);
    // QSaveFile remembers earlier write errors, so a full disk can show up only here.
    if (!out.commit())
        return failed(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    return ExitOk;
}

// Removes one line ending at most, the one that echo or an editor adds: "abc\r\n" gives "abc", but
// "abc\n\n" gives "abc\n". CRLF is tested first because it also ends in \n, and the other order
// would leave the \r in the text.
QString stdinText()
{
    QString text = readAllStdin();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

int cryptString(bool encrypt)
{
    TDCP_blowfish cipher;
    QString error;
    if (!cipher.initWithProgramKey(&error))
        return failed(error);
    const QString text = stdinText();
    const QString result = encrypt ? cipher.EncryptString(text, &error)
                                   : cipher.DecryptString(text, &error);
    cipher.Burn();
    // Null marks failure and is not the same as empty: an empty but non-null result is a success
    // and prints a bare line ending.
    if (result.isNull())
        return failed(error);
    printOut(result + QLatin1Char('\n'));
    return ExitOk;
}

int runCrypt(const QStringList &args, const Globals &)
{
    const QString verb = args.value(0);
    // The size counts the verb too, so a missing or surplus word falls through to the usage text.
    // With no words at all, value(0) gives an empty verb and ends there as well.
    if ((verb == QLatin1String("encrypt-file") || verb == QLatin1String("decrypt-file"))
        && args.size() == 3)
        return cryptFile(verb == QLatin1String("encrypt-file"), args.at(1), args.at(2));
    if ((verb == QLatin1String("encrypt-string") || verb == QLatin1String("decrypt-string"))
        && args.size() == 1)
        return cryptString(verb == QLatin1String("encrypt-string"));
    return usageError(QStringLiteral(
        "usage: lrvzq crypt encrypt-file|decrypt-file IN OUT | encrypt-string|decrypt-string"));
}

int runDigest(const QStringList &args, const Globals &)
{
    using DigestFn = QString (*)(const QString &);
    static const QList<QPair<QString, DigestFn>> kinds = {
        {QStringLiteral("sha1"), &lrvzq::sha1OfFile},
        {QStringLiteral("md5"), &lrvzq::md5OfFile},
        {QStringLiteral("md5hex"), &lrvzq::fileMD5Hex},
        {QStringLiteral("sha512hex"), &lrvzq::fileSHA512Hex},
    };
    if (args.size() == 2) {
        for (const auto &[name, fn] : kinds) {
            if (args.at(0) != name)
                continue;
            const QString path = args.at(1);
            // A directory or a missing path never reaches the digest function; it gets the same
            // empty text as a failed digest and so the same message.
            const QString text = QFileInfo(path).isFile() ? fn(path) : QString();
            if (text.isEmpty())
                return usageError(QStringLiteral("cannot read %1").arg(path));
            printOut(text + QLatin1Char('\n'));
            return ExitOk;
        }
    }
    return usageError(QStringLiteral("usage: lrvzq digest sha1|md5|md5hex|sha512hex FILE"));
}

// runCrypt has internal linkage, so this object is the only way to it from outside.
const Registration cryptReg{
    "crypt",
    "crypt encrypt-file|decrypt-file IN OUT | encrypt-string|decrypt-string  (text on stdin)",
    &runCrypt};
const Registration digestReg{"digest", "digest sha1|md5|md5hex|sha512hex FILE", &runDigest};

} // namespace
