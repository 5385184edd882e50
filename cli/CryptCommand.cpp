#include "cli/CryptCommand.h"

#include "crypto/TDCP_blowfish.h"
#include "lang/Translate.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lrvzq::cli {

CryptCommand::CryptCommand(const CliIo &io)
    : Command(
        QStringLiteral("crypt"),
        translate(QStringLiteral("cli"), QStringLiteral("crypt_description"),
                  QStringLiteral("Encrypts and decrypts with the cipher of the diary files.")),
        io)
{
}

QList<Command::SubCommand> CryptCommand::subCommands() const
{
    return {
        {QStringLiteral("encrypt-file"), QStringLiteral("IN OUT"),
         translate(QStringLiteral("cli"), QStringLiteral("crypt_encryptfile"),
                   QStringLiteral("encrypts the file IN into OUT, as an entry body is stored"))},
        {QStringLiteral("decrypt-file"), QStringLiteral("IN OUT"),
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
    const QString verb = args.value(0);
    if ((verb == QLatin1String("encrypt-file") || verb == QLatin1String("decrypt-file"))
        && args.size() == 3)
        return cryptFile(verb == QLatin1String("encrypt-file"), args.at(1), args.at(2));
    if ((verb == QLatin1String("encrypt-string") || verb == QLatin1String("decrypt-string"))
        && args.size() == 1)
        return cryptString(verb == QLatin1String("encrypt-string"));
    return usageError(QStringLiteral(
        "usage: lrvzq crypt encrypt-file|decrypt-file IN OUT | encrypt-string|decrypt-string"));
}

// One file through a freshly keyed cipher; OUT is replaced only when everything was written.
int CryptCommand::cryptFile(bool encrypt, const QString &inPath, const QString &outPath) const
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1: %2").arg(inPath, in.errorString()));
    const bool existed = QFileInfo::exists(outPath);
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
    if (done != size)
        return failed(error.isEmpty() ? QStringLiteral("short read from %1").arg(inPath) : error);
    if (!out.commit())
        return failed(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    return ExitOk;
}

int CryptCommand::cryptString(bool encrypt) const
{
    TDCP_blowfish cipher;
    QString error;
    if (!cipher.initWithProgramKey(&error))
        return failed(error);
    QString text = readAll();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QString result
        = encrypt ? cipher.EncryptString(text, &error) : cipher.DecryptString(text, &error);
    cipher.Burn();
    if (result.isNull())
        return failed(error);
    printOut(result + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace lrvzq::cli
