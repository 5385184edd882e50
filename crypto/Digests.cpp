/*
 * Wraps OpenSSL digests in an object with a gated life cycle and builds decimal and hexadecimal
 * digest texts on top of it. Files go through digestOfFile, which drives Init, UpdateStream and
 * Final on a temporary hash object, while bytes in memory skip the object and take a single
 * EVP_Digest call. A failure on either path becomes an empty array and from there an empty text.
 * The active flag ties the calls together: Init sets it, a failed Update clears it, and Final
 * yields bytes only while it is set.
 */
#include "crypto/Digests.h"

#include <QFile>

#include <openssl/evp.h>

#include <limits>

struct TDCP_hash::Context
{
    EVP_MD_CTX *ctx = nullptr;
    bool active = false;
};

namespace {

// The cases follow the order of TDCP_hash::Kind (Sha1 is 0, Md5 is 1) and the default serves
// Sha512, so reordering or adding a kind needs a change here too.
const EVP_MD *digestOf(int kind)
{
    switch (kind) {
    case 0:
        return EVP_sha1();
    case 1:
        return EVP_md5();
    default:
        return EVP_sha512();
    }
}

} // namespace

TDCP_hash::TDCP_hash(Kind kind)
    : m_kind(kind)
    , m_ctx(std::make_unique<Context>())
{
    m_ctx->ctx = EVP_MD_CTX_new();
}

TDCP_hash::~TDCP_hash()
{
    EVP_MD_CTX_free(m_ctx->ctx);
}

int TDCP_hash::digestSize() const
{
    return EVP_MD_get_size(digestOf(int(m_kind)));
}

void TDCP_hash::Init()
{
    m_ctx->active
        = m_ctx->ctx && EVP_DigestInit_ex(m_ctx->ctx, digestOf(int(m_kind)), nullptr) == 1;
}

void TDCP_hash::Update(const char *data, qint64 size)
{
    // The size test keeps a negative count from turning into a huge size_t.
    if (m_ctx->active && size > 0)
        m_ctx->active = EVP_DigestUpdate(m_ctx->ctx, data, size_t(size)) == 1;
}

bool TDCP_hash::UpdateStream(QIODevice &in, qint64 size)
{
    char buf[8192];
    while (size > 0) {
        const qint64 n = in.read(buf, qMin<qint64>(sizeof buf, size));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        Update(buf, n);
        size -= n;
    }
    return true;
}

QByteArray TDCP_hash::Final()
{
    if (!m_ctx->active)
        return {};
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int len = 0;
    const bool ok
        = EVP_DigestFinal_ex(m_ctx->ctx, reinterpret_cast<unsigned char *>(digest.data()), &len)
          == 1;
    // Cleared even when finalising failed, so a second Final gives an empty array until Init runs
    // again.
    m_ctx->active = false;
    if (!ok)
        return {};
    digest.truncate(int(len));
    return digest;
}

void TDCP_hash::Burn()
{
    if (m_ctx->ctx)
        EVP_MD_CTX_reset(m_ctx->ctx);
    m_ctx->active = false;
}

namespace lrvzq {

namespace {

// Fetched once: EVP_sha1() and EVP_md5() look the implementation up again on every use, which on
// a pass over a whole diary costs a share of the hashing of its small files.
const EVP_MD *fetched(const char *name)
{
    return EVP_MD_fetch(nullptr, name, nullptr);
}

QByteArray digestOfBytes(const EVP_MD *md, const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!md || EVP_Digest(data.constData(), size_t(data.size()), digest, &len, md, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), qsizetype(len));
}

// Raw digest of a file, or an empty array when it is missing or unreadable.
QByteArray digestOfFile(TDCP_hash &&hash, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    hash.Init();
    // The maximum count makes UpdateStream read to the end of the file; the error test then tells
    // a failed read from a real end.
    if (!hash.UpdateStream(file, std::numeric_limits<qint64>::max())
        || file.error() != QFileDevice::NoError)
        return {};
    return hash.Final();
}

QString hexText(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

} // namespace

QString digestDecimalText(const QByteArray &digest)
{
    QByteArray text;
    text.reserve(digest.size() * 3);
    for (const char b : digest) {
        // A plain char may be signed, which would turn byte 200 into -56. Inner zeros are kept and
        // leading ones dropped: 105 gives 1, then 105 / 10 % 10 = 0, then 5, while 7 gives a
        // single digit.
        const auto v = quint8(b);
        if (v >= 100)
            text += char('0' + v / 100);
        if (v >= 10)
            text += char('0' + v / 10 % 10);
        text += char('0' + v % 10);
    }
    return QString::fromLatin1(text);
}

QString sha1OfFile(const QString &path)
{
    return digestDecimalText(digestOfFile(TDCP_sha1(), path));
}

QString md5OfFile(const QString &path)
{
    return digestDecimalText(digestOfFile(TDCP_md5(), path));
}

QString sha1OfBytes(const QByteArray &data)
{
    static const EVP_MD *const md = fetched("SHA1");
    return digestDecimalText(digestOfBytes(md, data));
}

QString md5OfBytes(const QByteArray &data)
{
    static const EVP_MD *const md = fetched("MD5");
    return digestDecimalText(digestOfBytes(md, data));
}

QString fileMD5Hex(const QString &path)
{
    return hexText(digestOfFile(TDCP_md5(), path));
}

QString fileSHA512Hex(const QString &path)
{
    return hexText(digestOfFile(TDCP_sha512(), path));
}

} // namespace lrvzq
