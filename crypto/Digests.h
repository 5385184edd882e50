#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// Digest objects over OpenSSL. Init starts a digest, Update/UpdateStream feed it, Final returns the
// raw digest bytes and ends it; Burn drops any state. Update before Init does nothing.
class TDCP_hash
{
public:
    virtual ~TDCP_hash();
    TDCP_hash(const TDCP_hash &) = delete;
    TDCP_hash &operator=(const TDCP_hash &) = delete;

    void Init();
    void Update(const char *data, qint64 size);
    void Update(const QByteArray &data) { Update(data.constData(), data.size()); }
    // Feeds up to size bytes from the current position in 8192-byte chunks; false on a read error.
    [[nodiscard]] bool UpdateStream(QIODevice &in, qint64 size);
    // Raw digest; empty when Init was not called.
    QByteArray Final();
    void Burn();
    int digestSize() const;

protected:
    enum class Kind { Sha1, Md5, Sha512 };
    explicit TDCP_hash(Kind kind);

private:
    struct Context;
    Kind m_kind;
    std::unique_ptr<Context> m_ctx;
};

class TDCP_sha1 : public TDCP_hash
{
public:
    TDCP_sha1()
        : TDCP_hash(Kind::Sha1)
    {
    }
};

class TDCP_md5 : public TDCP_hash
{
public:
    TDCP_md5()
        : TDCP_hash(Kind::Md5)
    {
    }
};

class TDCP_sha512 : public TDCP_hash
{
public:
    TDCP_sha512()
        : TDCP_hash(Kind::Sha512)
    {
    }
};

namespace lrvzq {

// The stored text form of a digest: the decimal values of its bytes, first byte first, no
// separators ({5, 200, 17} -> "520017").
QString digestDecimalText(const QByteArray &digest);

// Digest texts of a file's whole content, read in 8192-byte chunks. Empty text when the file is
// missing or cannot be read, so it never equals a stored digest.
QString sha1OfFile(const QString &path);
QString md5OfFile(const QString &path);
// The same texts for a body held in memory.
QString sha1OfBytes(const QByteArray &data);
QString md5OfBytes(const QByteArray &data);

// Lowercase hexadecimal, two digits per byte; empty when the file is missing or unreadable.
QString fileMD5Hex(const QString &path);
QString fileSHA512Hex(const QString &path);

} // namespace lrvzq
