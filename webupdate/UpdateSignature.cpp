/*
 * Creates and checks detached Ed25519 signatures with OpenSSL and supplies the public key to check
 * against. The signing half reads a PEM private key and is used by the command line tool; the
 * checking half works with a raw public key and Base64 text. Keys, contexts and BIOs sit in smart
 * pointers, so early returns release them. Failure shows as false or an empty array, not as an
 * exception.
 */
#include "webupdate/UpdateSignature.h"

#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemSettings.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace lrvzq {

namespace {

// The fixed raw sizes of an Ed25519 public key and signature.
constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

PKey readPrivateKey(const QByteArray &pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
             &EVP_PKEY_free);
    // PEM can hold other key types, such as RSA; those are turned into null here, so callers need
    // only one test.
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    return key;
}

} // namespace

QByteArray builtInUpdatePublicKey()
{
    // Must decode to the raw key of kKeyBytes, not a PEM block, or verifyUpdateInfo rejects every
    // signature.
    return QByteArray::fromBase64("NkKZatQzYJWdaifLwbL2Qw5CotwYkRaLJn/Ylh6hMKs=");
}

QByteArray updatePublicKey(const QString &programDir)
{
    // An absent, empty or blank entry selects the built-in key. Other text is decoded as it is; if
    // the result has the wrong length, verifyUpdateInfo returns false for it.
    const IniFile ini(withSlash(programDir) + SystemSettings::fileName(), IniEncoding::Utf8);
    const QString text = ini.readString(QStringLiteral("update"), QStringLiteral("publickey"));
    if (text.trimmed().isEmpty())
        return builtInUpdatePublicKey();
    // A key that is set but unreadable trusts nothing rather than falling back.
    return QByteArray::fromBase64(text.trimmed().toLatin1());
}

bool verifyUpdateInfo(const QByteArray &info, const QByteArray &signature,
                      const QByteArray &publicKey)
{
    const QByteArray sig = QByteArray::fromBase64(signature.trimmed());
    // Checked before the OpenSSL calls because the key constructor below reads kKeyBytes from the
    // pointer regardless of the array's own size.
    if (publicKey.size() != kKeyBytes || sig.size() != kSignatureBytes)
        return false;
    PKey key(EVP_PKEY_new_raw_public_key(
                 EVP_PKEY_ED25519, nullptr,
                 reinterpret_cast<const unsigned char *>(publicKey.constData()), kKeyBytes),
             &EVP_PKEY_free);
    MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null: Ed25519 does its own hashing and takes the whole message in
    // one call.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for an error,
    // so only the comparison with 1 may count as success.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(sig.constData()),
                            size_t(sig.size()),
                            reinterpret_cast<const unsigned char *>(info.constData()),
                            size_t(info.size()))
           == 1;
}

bool signUpdateInfo(const QByteArray &info, const QByteArray &privateKeyPem, QByteArray *signature,
                    QString *error)
{
    const PKey key = readPrivateKey(privateKeyPem);
    MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key) {
        *error = QStringLiteral("The key is not an Ed25519 private key in PEM form.");
        return false;
    }
    unsigned char sig[kSignatureBytes];
    // Goes in as the room in sig and comes back as the number of bytes written.
    size_t length = sizeof sig;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), sig, &length,
                          reinterpret_cast<const unsigned char *>(info.constData()),
                          size_t(info.size()))
               != 1) {
        *error = QStringLiteral("Signing failed.");
        return false;
    }
    *signature = QByteArray(reinterpret_cast<const char *>(sig), int(length)).toBase64() + '\n';
    return true;
}

QByteArray publicKeyOfPem(const QByteArray &privateKeyPem)
{
    const PKey key = readPrivateKey(privateKeyPem);
    unsigned char raw[kKeyBytes];
    size_t length = sizeof raw;
    // The length is compared as well, so the caller gets either exactly 32 bytes or an empty
    // array.
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &length) != 1 || length != sizeof raw)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(raw), kKeyBytes);
}

} // namespace lrvzq
