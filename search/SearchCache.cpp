#include "search/SearchCache.h"

#include "crypto/Wipe.h"
#include "entries/AccountWriteLock.h"
#include "entries/EntryStore.h"
#include "platform/PrivateFiles.h"

#include <QDataStream>
#include <QFile>
#include <QSet>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zstd.h>

#include <memory>

namespace lrvzq {

namespace {

constexpr char Magic[] = "LRVZQSC1";
constexpr int MagicSize = 8;
constexpr int SaltSize = 16;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
constexpr int HeaderSize = MagicSize + SaltSize + NonceSize;
constexpr int ZstdLevel = 3;
constexpr int FormatVersion = 2;
// A file larger than this is not read (a rebuilt cache replaces it); 10,000 entries take ~26 MB.
constexpr qint64 MaxFileBytes = qint64(1) << 30;

// scrypt (N = 2^14, r = 8, p = 1): about as costly as a login, once per search.
QByteArray deriveKey(const QString &password, const QByteArray &salt)
{
    QByteArray pw = password.toUtf8();
    QByteArray key(32, '\0');
    const bool ok = EVP_PBE_scrypt(pw.constData(), size_t(pw.size()),
                                   reinterpret_cast<const unsigned char *>(salt.constData()),
                                   size_t(salt.size()), 1 << 14, 8, 1, 64 * 1024 * 1024,
                                   reinterpret_cast<unsigned char *>(key.data()), 32)
                    == 1;
    wipe(pw);
    if (!ok)
        return {};
    return key;
}

const unsigned char *u(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-GCM over plain with the header as additional data; empty on failure.
QByteArray seal(const QByteArray &key, const QByteArray &header, const QByteArray &plain)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const QByteArray nonce = header.right(NonceSize);
    QByteArray out(plain.size() + TagSize, '\0');
    int len = 0, tail = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &len, u(header), int(header.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), o, &len, u(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), o + len, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, o + plain.size()) != 1)
        return {};
    return out;
}

// sealed: the bytes after the header (read in place, they are large).
bool open(const QByteArray &key, const QByteArray &header, QByteArrayView sealed, QByteArray *plain)
{
    if (sealed.size() < TagSize)
        return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const QByteArray nonce = header.right(NonceSize);
    const qsizetype bodySize = sealed.size() - TagSize;
    plain->resize(bodySize);
    QByteArray tag = sealed.last(TagSize).toByteArray();
    int len = 0, tail = 0;
    auto *p = reinterpret_cast<unsigned char *>(plain->data());
    return ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce)) == 1
           && EVP_DecryptUpdate(ctx.get(), nullptr, &len, u(header), int(header.size())) == 1
           && EVP_DecryptUpdate(ctx.get(), p, &len,
                                reinterpret_cast<const unsigned char *>(sealed.data()),
                                int(bodySize))
                  == 1
           && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
           && EVP_DecryptFinal_ex(ctx.get(), p + len, &tail) == 1;
}

QByteArray compress(const QByteArray &bytes)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), '\0');
    const size_t n = ZSTD_compress(out.data(), size_t(out.size()), bytes.constData(),
                                   size_t(bytes.size()), ZstdLevel);
    if (ZSTD_isError(n))
        return {};
    out.truncate(qsizetype(n));
    return out;
}

QByteArray decompress(const QByteArray &packed)
{
    const unsigned long long size
        = ZSTD_getFrameContentSize(packed.constData(), size_t(packed.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (1ull << 31))
        return {};
    QByteArray out(qsizetype(size), '\0');
    const size_t n = ZSTD_decompress(out.data(), size_t(out.size()), packed.constData(),
                                     size_t(packed.size()));
    if (ZSTD_isError(n) || n != size)
        return {};
    return out;
}

QDataStream &operator<<(QDataStream &s, const FileStamp &f)
{
    return s << f.size << f.mtimeNs << f.inode;
}

QDataStream &operator>>(QDataStream &s, FileStamp &f)
{
    return s >> f.size >> f.mtimeNs >> f.inode;
}

} // namespace

EntryStamp stampOf(const EntryStore &store, const QDate &day, int n)
{
    return {stampFile(store.bodyPath(day, n)), stampFile(store.infoPath(day, n))};
}

QString SearchCache::pathFor(const QString &userdir)
{
    return userdir + QLatin1String(FileName);
}

SearchCache SearchCache::load(const LoggedInUser &user)
{
    SearchCache cache;
    QFile file(pathFor(user.userdir));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return cache;
    const QByteArray bytes = file.read(MaxFileBytes);
    if (bytes.size() < HeaderSize + TagSize || !bytes.startsWith(Magic))
        return cache;
    const QByteArray header = bytes.left(HeaderSize);
    const QByteArray key = deriveKey(user.userpw, header.mid(MagicSize, SaltSize));
    // The texts inside are compressed one by one; the whole is not compressed again.
    QByteArray plain;
    if (key.isEmpty() || !open(key, header, QByteArrayView(bytes).sliced(HeaderSize), &plain))
        return cache;
    QDataStream in(plain);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 version = 0;
    qint64 count = 0;
    in >> version >> count;
    if (version != FormatVersion || count < 0)
        return cache;
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Key k;
        Entry e;
        in >> k.first >> k.second >> e.stamp.body >> e.stamp.info >> e.title >> e.packedText;
        cache.m_entries.insert(k, e);
    }
    if (in.status() != QDataStream::Ok)
        cache.m_entries.clear(); // never half a cache
    return cache;
}

bool SearchCache::save(const LoggedInUser &user, QString *error) const
{
    QByteArray plain;
    {
        QDataStream out(&plain, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << qint32(FormatVersion) << qint64(m_entries.size());
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            out << it.key().first << it.key().second << it->stamp.body << it->stamp.info
                << it->title << it->packedText;
    }
    QByteArray header(Magic, MagicSize);
    QByteArray random(SaltSize + NonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(random.data()), int(random.size())) != 1)
        return false;
    header += random;
    const QByteArray key = deriveKey(user.userpw, header.mid(MagicSize, SaltSize));
    const QByteArray sealed = key.isEmpty() ? QByteArray() : seal(key, header, plain);
    wipe(plain);
    if (sealed.isEmpty())
        return false;
    AccountWriteLock lock(user.userdir);
    if (!lock.acquire(error))
        return false;
    return writePrivateFile(
        pathFor(user.userdir), true,
        [&](QFileDevice &out, QString *e) { return writeAll(out, header + sealed, e); }, error);
}

const SearchCache::Entry *SearchCache::find(const Key &key, const EntryStamp &stamp) const
{
    const auto it = m_entries.constFind(key);
    return it != m_entries.cend() && it->stamp == stamp && stamp.body.size >= 0 ? &*it : nullptr;
}

void SearchCache::put(const Key &key, const EntryStamp &stamp, const QString &title,
                      const QByteArray &packedText)
{
    m_entries.insert(key, {stamp, title, packedText});
    m_changed = true;
}

void SearchCache::retainOnly(const QSet<Key> &keep)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (keep.contains(it.key())) {
            ++it;
        } else {
            it = m_entries.erase(it);
            m_changed = true;
        }
    }
}

QByteArray SearchCache::packText(const QString &text)
{
    return compress(text.toUtf8());
}

QString SearchCache::unpackText(const QByteArray &packed)
{
    return QString::fromUtf8(decompress(packed));
}

} // namespace lrvzq
