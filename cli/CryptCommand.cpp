/*
 * Encrypts or decrypts one file or one text with a Blowfish cipher under the program key. run
 * checks the verb and the number of words, then calls cryptFile or cryptString. Each of them keys
 * a cipher of its own, uses it for one pass and calls Burn before it reports the result. cryptFile
 * streams from IN to OUT, while cryptString holds the whole text in memory.
 */
#include "cli/CryptCommand.h"

#include "cli/OutputFile.h"
#include "crypto/TDCP_blowfish.h"
#include "lang/Translate.h"
#include "platform/PrivateFiles.h"

#include <QCommandLineParser>
#include <QFile>

#include <cerrno>

namespace lrvzq::cli {

CryptCommand::CryptCommand(const CliIo &io)
    : Command(
        QStringLiteral("crypt"),
        translate(QStringLiteral("cli"), QStringLiteral("crypt_description"),
                  QStringLiteral("Encrypts and decrypts with the cipher of the diary files.")),
        io)
{
}

QList<QCommandLineOption> CryptCommand::options() const
{
    return {forceOption()};
}

QList<Command::SubCommand> CryptCommand::subCommands() const
{
    return {
        {QStringLiteral("encrypt-file"), QStringLiteral("IN OUT [--force]"),
         translate(QStringLiteral("cli"), QStringLiteral("crypt_encryptfile"),
                   QStringLiteral("encrypts the file IN into OUT, as an entry body is stored"))},
        {QStringLiteral("decrypt-file"), QStringLiteral("IN OUT [--force]"),
         translate(QStringLiteral("cli"), QStringLiteral("crypt_decryptfile"),
                   QStringLiteral("decrypts the file IN into OUT (readable by its owner only)"))},
        {QStringLiteral("encrypt-string"), QString(),
         translate(QStringLiteral("cli"), QStringLiteral("crypt_encryptstring"),
                   QStringLiteral("encrypts the text on standard input into Base64 text"))},
        {QStringLiteral("decrypt-string"), QString(),
         translate(QStringLiteral("cli"), QStringLiteral("crypt_decryptstring"),
                   QStringLiteral("decrypts the Base64 text on standard input"))}};
}

int CryptCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    // value(0) yields an empty string when no word was given, so the verb matches nothing and the
    // usage error follows; at(0) would need a word to be there.
    const QString verb = args.value(0);
    // The count includes the verb: three words are verb, IN and OUT. A path with an unquoted space
    // makes four and is refused.
    if ((verb == QLatin1String("encrypt-file") || verb == QLatin1String("decrypt-file"))
        && args.size() == 3)
        return cryptFile(verb == QLatin1String("encrypt-file"), args.at(1), args.at(2),
                         parser.isSet(QStringLiteral("force")));
    if ((verb == QLatin1String("encrypt-string") || verb == QLatin1String("decrypt-string"))
        && args.size() == 1)
        return cryptString(verb == QLatin1String("encrypt-string"));
    return usageError(
        QStringLiteral("usage: lrvzq crypt encrypt-file|decrypt-file IN OUT [--force] | "
                       "encrypt-string|decrypt-string"));
}

// One file through a freshly keyed cipher into a new file of the owner only (0600); OUT appears
// only when everything was written.
int CryptCommand::cryptFile(bool encrypt, const QString &inPath, const QString &outPath,
                            bool force) const
{
    // An unreadable IN or a refused OUT ends with ExitUsage before a cipher is keyed; failures
    // after that give ExitFailed.
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1: %2").arg(inPath, in.errorString()));
    const QString refusal = outputRefusal(outPath, force);
    if (!refusal.isEmpty())
        return usageError(refusal);

    TDCP_blowfish cipher;
    QString error;
    if (!cipher.initWithProgramKey(&error))
        return failed(error);
    const qint64 size = in.size();
    const auto produce = [&](QFileDevice &out, QString *streamError) {
        // Cleared so that a value left by an earlier call is not taken for the reason of a failed
        // write.
        errno = 0;
        const qint64 done = encrypt ? cipher.EncryptStream(in, out, size, streamError)
                                    : cipher.DecryptStream(in, out, size, streamError);
        // Success means the whole input was processed. For a file of 1000 bytes, a result of 900
        // is reported as a short read. A negative result with no error on the input is put down to
        // the output, and its text is made from errno.
        if (done == size)
            return true;
        if (done >= 0)
            *streamError = QStringLiteral("short read from %1").arg(inPath);
        else if (in.error() == QFileDevice::NoError)
            *streamError = writeErrorText(out, errno);
        return false;
    };
    const bool written = writePrivateFile(outPath, force, produce, &error);
    // Comes before the check of written, so success and failure both pass through it.
    cipher.Burn();
    if (!written)
        return failed(QStringLiteral("cannot write %1: %2").arg(outPath, error));
    return ExitOk;
}

int CryptCommand::cryptString(bool encrypt) const
{
    TDCP_blowfish cipher;
    QString error;
    if (!cipher.initWithProgramKey(&error))
        return failed(error);
    QString text = readAll();
    // The longer ending is tested first, or "\r\n" would leave its "\r" in the text. Only one line
    // break goes: "abc\n\n" keeps the first.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QString result
        = encrypt ? cipher.EncryptString(text, &error) : cipher.DecryptString(text, &error);
    cipher.Burn();
    // Null marks the failure, not emptiness: a result that is empty but not null is printed as a
    // bare line break.
    if (result.isNull())
        return failed(error);
    printOut(result + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace lrvzq::cli
