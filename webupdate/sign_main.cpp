// lrvzq_update_sign: signs an update information file for an update center.
//   lrvzq_update_sign --key KEY.pem INFO   writes INFO.sig (Base64 Ed25519 signature)
//   lrvzq_update_sign --public KEY.pem     prints the public key for [update] publickey
#include "webupdate/UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace lrvzq;

namespace {

// Refuses files above 16 MiB, which is 16777216 bytes; an empty file is read successfully.
bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return false;
    *bytes = file.readAll();
    return true;
}

// Returns the exit code 1, so main can report and leave in a single return statement.
int fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

} // namespace

// Handles two forms, told apart by argument count and first word; anything else prints the usage
// and exits with 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QByteArray key;
    if (args.size() == 2 && args[0] == QLatin1String("--public")) {
        if (!readFile(args[1], &key))
            return fail(QStringLiteral("Cannot read ") + args[1]);
        const QByteArray raw = publicKeyOfPem(key);
        if (raw.isEmpty())
            return fail(QStringLiteral("The key is not an Ed25519 private key in PEM form."));
        // The 32 raw bytes print as 44 Base64 characters, the form updatePublicKey decodes.
        std::printf("%s\n", raw.toBase64().constData());
        return 0;
    }
    if (args.size() != 3 || args[0] != QLatin1String("--key"))
        return fail(
            QStringLiteral("Usage: lrvzq_update_sign --key KEY.pem INFO | --public KEY.pem"));
    QByteArray info;
    if (!readFile(args[1], &key))
        return fail(QStringLiteral("Cannot read ") + args[1]);
    if (!readFile(args[2], &info))
        return fail(QStringLiteral("Cannot read ") + args[2]);
    QByteArray signature;
    QString error;
    // The signature covers the exact bytes of the file, so any later edit, even of line ends,
    // needs a new signature.
    if (!signUpdateInfo(info, key, &signature, &error))
        return fail(error);
    // QSaveFile replaces the target only on commit, so an existing signature file survives a
    // failed write. For "updateinfo.inf" the result is "updateinfo.inf.sig", the name
    // updateInfoSignatureUrl asks for.
    QSaveFile out(args[2] + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size()
        || !out.commit())
        return fail(QStringLiteral("Cannot write ") + out.fileName());
    return 0;
}
