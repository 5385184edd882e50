#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

class QIODevice;

// The fixed cipher of all four programs: Blowfish with a 64-bit block. Files and in-memory buffers
// use CBC with the tail rule (no padding, output as long as input), texts use CFB with 8-bit
// feedback over their UTF-16LE bytes, stored as Base64. Every independent file or text starts with
// Init (or initWithKeyText) and ends with Burn.
//
// Errors never throw. Operations that can fail take an optional QString *error, which receives
// "Cipher not initialized" or "Invalid key size" (or an I/O message for streams), and report the
// failure through their result: false, -1, or an empty/null result as documented per function.
// Not thread-safe: one object per thread.
class TDCP_blowfish
{
public:
    static constexpr int BlockSize = 8;
    static constexpr int MaxKeySizeBits = 448;
    static constexpr qint64 StreamChunkSize = 8192;
    using Block = std::array<quint8, BlockSize>;

    TDCP_blowfish();
    ~TDCP_blowfish();
    TDCP_blowfish(const TDCP_blowfish &) = delete;
    TDCP_blowfish &operator=(const TDCP_blowfish &) = delete;

    // Keys the cipher with the first sizeBits / 8 bytes of key (zero bytes stand in for a key that
    // is shorter). sizeBits must be a multiple of 4 from 8 to 448. Without an iv, IV is the
    // encryption of eight 0x00 bytes; with one, its first 8 bytes (zero-padded). Then CV := IV.
    // An initialised object is burnt first.
    [[nodiscard]] bool Init(const QByteArray &key, int sizeBits, const QByteArray *iv = nullptr,
                            QString *error = nullptr);
    // Init with the UTF-16LE bytes of keyText, 64 bits, no IV: the way every program keys it.
    [[nodiscard]] bool initWithKeyText(const QString &keyText, QString *error = nullptr);
    // Same with lrvzq::cipherKeyText().
    [[nodiscard]] bool initWithProgramKey(QString *error = nullptr);

    // Fills key schedule, IV and CV with 0xFF and clears the initialised flag.
    void Burn();
    // CV := IV.
    [[nodiscard]] bool Reset(QString *error = nullptr);
    bool isInitialized() const { return m_initialized; }

    // IV access; SetIV also resets CV to the new IV. iv shorter than 8 bytes is zero-padded.
    [[nodiscard]] bool SetIV(const QByteArray &iv, QString *error = nullptr);
    QByteArray GetIV(QString *error = nullptr) const;

    // Reads count bytes (fewer at end of input) from the current position of in, writes the same
    // number of transformed bytes to out, in 8192-byte chunks with CV carried across. Returns the
    // number of bytes read, or -1 when not initialised or a read or write fails.
    [[nodiscard]] qint64 EncryptStream(QIODevice &in, QIODevice &out, qint64 count,
                                       QString *error = nullptr);
    [[nodiscard]] qint64 DecryptStream(QIODevice &in, QIODevice &out, qint64 count,
                                       QString *error = nullptr);

    // The same CBC transform on memory, continuing from the current CV; the result equals the
    // stream form byte for byte. Nothing touches the disk.
    [[nodiscard]] bool encryptInPlace(QByteArray &data, QString *error = nullptr);
    [[nodiscard]] bool decryptInPlace(QByteArray &data, QString *error = nullptr);
    // Returns a null QByteArray when not initialised.
    QByteArray encryptBuffer(const QByteArray &plain, QString *error = nullptr);
    QByteArray decryptBuffer(const QByteArray &cipher, QString *error = nullptr);

    // CFB-8 over the UTF-16LE bytes, Base64 with "=" padding. Empty text <-> empty text. Return a
    // null QString when not initialised. DecryptString reads Base64 leniently (see
    // decodeBase64Lenient) and drops an odd last byte.
    QString EncryptString(const QString &text, QString *error = nullptr);
    QString DecryptString(const QString &base64, QString *error = nullptr);

    // Raw block transform (ECB) for one block; no chaining state is touched.
    [[nodiscard]] bool EncryptECB(const Block &in, Block &out, QString *error = nullptr) const;
    [[nodiscard]] bool DecryptECB(const Block &in, Block &out, QString *error = nullptr) const;

private:
    struct Schedule;
    std::unique_ptr<Schedule> m_schedule;
    Block m_iv{};
    Block m_cv{};
    bool m_initialized = false;

    bool checkInitialized(QString *error) const;
    void encryptBlock(quint8 *block) const;
    void cbcEncrypt(quint8 *data, qint64 size);
    void cbcDecrypt(quint8 *data, qint64 size);
    void applyTail(quint8 *data, qint64 size);
    qint64 processStream(QIODevice &in, QIODevice &out, qint64 count, bool encrypt, QString *error);
};
