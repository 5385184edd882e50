/*
 * Implements Blowfish on OpenSSL's low-level calls, with CBC for buffers and streams and 8-bit CFB
 * for texts. Init builds the key schedule and the start vector m_iv, then copies that into the
 * running vector m_cv. Each buffer, stream or text call moves m_cv on, so consecutive calls form
 * one chain, and Reset or SetIV starts it again. Public operations first pass checkInitialized,
 * since after Burn the schedule holds only filler bytes. Streams and buffers meet in cbcEncrypt
 * and cbcDecrypt, which hand a last partial block to applyTail.
 */
#include "crypto/TDCP_blowfish.h"

#include "crypto/Base64Lenient.h"
#include "crypto/CipherKey.h"
#include "crypto/Wipe.h"

#include <QIODevice>

// The low-level Blowfish API is deprecated in OpenSSL 3 but needs no provider set-up, so it works
// in every program without a legacy-provider load; BF_ecb_encrypt reads blocks big-endian.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/crypto.h>

#include <cstring>

namespace {

const QString kNotInitialized = QStringLiteral("Cipher not initialized");
const QString kInvalidKeySize = QStringLiteral("Invalid key size");

// Returns false in every case, so a caller can store the message and leave in one return
// statement; a null error pointer just drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Splits each unit by hand, so the byte order does not depend on the host: U+0041 becomes 41 00.
QByteArray utf16leBytes(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    return bytes;
}

// Zeroes the whole target before copying, so a short source ends in zero bytes and a long one is
// cut at size.
void copyPadded(const QByteArray &from, quint8 *to, qsizetype size)
{
    std::memset(to, 0, size_t(size));
    std::memcpy(to, from.constData(), size_t(qMin(from.size(), size)));
}

} // namespace

// Keeps OpenSSL's BF_KEY type out of the header.
struct TDCP_blowfish::Schedule
{
    BF_KEY key;
};

TDCP_blowfish::TDCP_blowfish()
    : m_schedule(std::make_unique<Schedule>())
{
    Burn();
}

TDCP_blowfish::~TDCP_blowfish()
{
    // OPENSSL_cleanse is used because a plain memset on memory about to be released may be
    // optimised away.
    OPENSSL_cleanse(m_schedule.get(), sizeof(Schedule));
    OPENSSL_cleanse(m_iv.data(), m_iv.size());
    OPENSSL_cleanse(m_cv.data(), m_cv.size());
}

bool TDCP_blowfish::Init(const QByteArray &key, int sizeBits, const QByteArray *iv, QString *error)
{
    // Burning comes before the size check, so a rejected size leaves the object uninitialised
    // instead of still working with the earlier key.
    if (m_initialized)
        Burn();
    // A size below 8 bits would leave no key byte at all.
    if (sizeBits < 8 || sizeBits % 4 != 0 || sizeBits > MaxKeySizeBits)
        return fail(error, kInvalidKeySize);

    const int keyBytes = sizeBits / 8;
    quint8 keyData[MaxKeySizeBits / 8];
    copyPadded(key, keyData, keyBytes);
    BF_set_key(&m_schedule->key, keyBytes, keyData);
    OPENSSL_cleanse(keyData, sizeof keyData);

    if (iv) {
        copyPadded(*iv, m_iv.data(), BlockSize);
    } else {
        // Deriving the IV needs the schedule that BF_set_key has just built, so this cannot move
        // above it.
        m_iv.fill(0);
        encryptBlock(m_iv.data());
    }
    m_cv = m_iv;
    m_initialized = true;
    return true;
}

bool TDCP_blowfish::initWithKeyText(const QString &keyText, QString *error)
{
    QByteArray key = utf16leBytes(keyText);
    const bool ok = Init(key, 64, nullptr, error);
    // The local array is the only holder of these key bytes, so wipe() can overwrite them instead
    // of merely letting go.
    lrvzq::wipe(key);
    return ok;
}

bool TDCP_blowfish::initWithProgramKey(QString *error)
{
    return initWithKeyText(lrvzq::cipherKeyText(), error);
}

void TDCP_blowfish::Burn()
{
    std::memset(m_schedule.get(), 0xFF, sizeof(Schedule));
    m_iv.fill(0xFF);
    m_cv.fill(0xFF);
    m_initialized = false;
}

bool TDCP_blowfish::Reset(QString *error)
{
    if (!checkInitialized(error))
        return false;
    m_cv = m_iv;
    return true;
}

bool TDCP_blowfish::SetIV(const QByteArray &iv, QString *error)
{
    if (!checkInitialized(error))
        return false;
    // The new value replaces the derived IV for good: a later Reset returns to it, until Init or
    // Burn.
    copyPadded(iv, m_iv.data(), BlockSize);
    m_cv = m_iv;
    return true;
}

QByteArray TDCP_blowfish::GetIV(QString *error) const
{
    if (!checkInitialized(error))
        return {};
    return QByteArray(reinterpret_cast<const char *>(m_iv.data()), BlockSize);
}

bool TDCP_blowfish::checkInitialized(QString *error) const
{
    return m_initialized || fail(error, kNotInitialized);
}

void TDCP_blowfish::encryptBlock(quint8 *block) const
{
    BF_ecb_encrypt(block, block, &m_schedule->key, BF_ENCRYPT);
}

bool TDCP_blowfish::EncryptECB(const Block &in, Block &out, QString *error) const
{
    if (!checkInitialized(error))
        return false;
    BF_ecb_encrypt(in.data(), out.data(), &m_schedule->key, BF_ENCRYPT);
    return true;
}

bool TDCP_blowfish::DecryptECB(const Block &in, Block &out, QString *error) const
{
    if (!checkInitialized(error))
        return false;
    BF_ecb_encrypt(in.data(), out.data(), &m_schedule->key, BF_DECRYPT);
    return true;
}

// Tail rule: a final partial block is XORed with the encryption of CV (encryption in both
// directions); CV keeps that encrypted value.
void TDCP_blowfish::applyTail(quint8 *data, qint64 size)
{
    // Encryption serves both directions because XOR with the same bytes undoes itself. At this
    // point CV is the last ciphertext block, or the start value when there was no full block.
    encryptBlock(m_cv.data());
    for (qint64 i = 0; i < size; ++i)
        data[i] ^= m_cv[size_t(i)];
}

void TDCP_blowfish::cbcEncrypt(quint8 *data, qint64 size)
{
    // Rounds down to whole blocks by clearing the low three bits: 20 bytes give full = 16 and a
    // tail of 4, and 5 bytes give full = 0 and a tail only.
    const qint64 full = size & ~qint64(BlockSize - 1);
    // BF_cbc_encrypt writes the last ciphertext block back into m_cv, which is how the next call
    // continues the chain. It gets whole blocks only, because it would pad a partial one to 8
    // bytes and write past the data.
    if (full > 0)
        BF_cbc_encrypt(data, data, long(full), &m_schedule->key, m_cv.data(), BF_ENCRYPT);
    if (size > full)
        applyTail(data + full, size - full);
}

void TDCP_blowfish::cbcDecrypt(quint8 *data, qint64 size)
{
    const qint64 full = size & ~qint64(BlockSize - 1);
    if (full > 0)
        BF_cbc_encrypt(data, data, long(full), &m_schedule->key, m_cv.data(), BF_DECRYPT);
    if (size > full)
        applyTail(data + full, size - full);
}

bool TDCP_blowfish::encryptInPlace(QByteArray &data, QString *error)
{
    if (!checkInitialized(error))
        return false;
    // The non-const data() detaches a shared array first, so other copies, such as the argument of
    // encryptBuffer, keep their content.
    cbcEncrypt(reinterpret_cast<quint8 *>(data.data()), data.size());
    return true;
}

bool TDCP_blowfish::decryptInPlace(QByteArray &data, QString *error)
{
    if (!checkInitialized(error))
        return false;
    cbcDecrypt(reinterpret_cast<quint8 *>(data.data()), data.size());
    return true;
}

QByteArray TDCP_blowfish::encryptBuffer(const QByteArray &plain, QString *error)
{
    QByteArray data = plain;
    if (!encryptInPlace(data, error))
        return {};
    return data;
}

QByteArray TDCP_blowfish::decryptBuffer(const QByteArray &cipher, QString *error)
{
    QByteArray data = cipher;
    if (!decryptInPlace(data, error))
        return {};
    return data;
}

namespace {

// Fills buf with up to want bytes; short only at end of input. -1 on a read error.
qint64 readChunk(QIODevice &in, char *buf, qint64 want)
{
    // Devices may return less than asked for. Without this loop a short read in mid-stream could
    // end off a block boundary and trigger the tail rule too early, changing all output after it.
    qint64 got = 0;
    while (got < want) {
        const qint64 n = in.read(buf + got, want - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

qint64 TDCP_blowfish::processStream(QIODevice &in, QIODevice &out, qint64 count, bool encrypt,
                                    QString *error)
{
    if (!checkInitialized(error))
        return -1;
    alignas(8) char buf[StreamChunkSize];
    qint64 total = 0;
    while (total < count) {
        // StreamChunkSize is a multiple of the block size, so only the last chunk can have a tail:
        // 8197 bytes run as 8192 and then 5.
        const qint64 got = readChunk(in, buf, qMin(StreamChunkSize, count - total));
        if (got < 0) {
            fail(error, in.errorString());
            total = -1;
            break;
        }
        if (got == 0)
            break;
        quint8 *data = reinterpret_cast<quint8 *>(buf);
        encrypt ? cbcEncrypt(data, got) : cbcDecrypt(data, got);
        // A short write counts as a failure. CV has already moved past this chunk, so the call
        // cannot simply be continued.
        if (out.write(buf, got) != got) {
            fail(error, out.errorString());
            total = -1;
            break;
        }
        total += got;
    }
    // The loop leaves by break, not return, so that the buffer, which holds plain data in either
    // direction, is cleared on failure too.
    OPENSSL_cleanse(buf, sizeof buf);
    return total;
}

qint64 TDCP_blowfish::EncryptStream(QIODevice &in, QIODevice &out, qint64 count, QString *error)
{
    return processStream(in, out, count, true, error);
}

qint64 TDCP_blowfish::DecryptStream(QIODevice &in, QIODevice &out, qint64 count, QString *error)
{
    return processStream(in, out, count, false, error);
}

QString TDCP_blowfish::EncryptString(const QString &text, QString *error)
{
    if (!checkInitialized(error))
        return {};
    if (text.isEmpty())
        return QLatin1String("");
    QByteArray bytes = utf16leBytes(text);
    Block t;
    // Each byte is XORed with the first byte of the encrypted CV; then CV shifts left by one and
    // takes the ciphertext byte at its end. From 01 02 03 04 05 06 07 08 and ciphertext C9 it
    // becomes 02 03 04 05 06 07 08 C9.
    for (char &ch : bytes) {
        BF_ecb_encrypt(m_cv.data(), t.data(), &m_schedule->key, BF_ENCRYPT);
        ch = char(quint8(ch) ^ t[0]);
        std::memmove(m_cv.data(), m_cv.data() + 1, BlockSize - 1);
        m_cv[BlockSize - 1] = quint8(ch);
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString TDCP_blowfish::DecryptString(const QString &base64, QString *error)
{
    if (!checkInitialized(error))
        return {};
    QByteArray bytes = lrvzq::decodeBase64Lenient(base64);
    if (bytes.size() % 2 != 0)
        bytes.chop(1);
    Block t;
    for (char &ch : bytes) {
        BF_ecb_encrypt(m_cv.data(), t.data(), &m_schedule->key, BF_ENCRYPT);
        // The ciphertext byte is saved before ch is overwritten, since the feedback must take the
        // same byte as in encryption.
        const quint8 c = quint8(ch);
        ch = char(c ^ t[0]);
        std::memmove(m_cv.data(), m_cv.data() + 1, BlockSize - 1);
        m_cv[BlockSize - 1] = c;
    }
    QString text(bytes.size() / 2, Qt::Uninitialized);
    // Joins low and high byte again: 41 00 becomes U+0041.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    return text;
}
