/*
 * Stores the texts and titles of an account's entries in one encrypted file, grouped by day.
 * Loading decrypts just the index; a day's compressed block is read, opened and unpacked when a
 * BlockReader asks for it. Saving builds a complete new file: blocks of unchanged days are copied
 * still sealed from the old file, which stays open for that, and days packed by packDay are sealed
 * anew. Keys come from the password and the file's salt and are remembered process-wide under a
 * mutex. Background jobs run one at a time on a single thread, and loading waits for the running
 * one first.
 */
#include "search/SearchCache.h"

#include "crypto/Wipe.h"
#include "entries/AccountWriteLock.h"
#include "entries/DayFolder.h"
#include "platform/PrivateFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDevice>
#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zstd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace lrvzq {

namespace {

constexpr char Magic[] = "LRVZQSC3";
constexpr int MagicSize = 8;
constexpr int SaltSize = 16;
// The file starts with this header (8 + 16 = 24 bytes), then a 4-byte little-endian index size,
// the sealed index and the blocks. With a sealed index of 1000 bytes the blocks begin at 24 + 4 +
// 1000 = 1028.
constexpr int HeaderSize = MagicSize + SaltSize;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// A sealed record is 12 + 16 = 28 bytes longer than its content, so anything shorter than that
// cannot be a record.
constexpr int SealOverhead = NonceSize + TagSize;
constexpr int BlockIdSize = 16;
constexpr int KeySize = 32;
constexpr int ZstdLevel = 3;
// Stored inside the sealed index; load treats any other number as having no cache. Raise it
// whenever writeDay and readDay change their fields.
constexpr quint32 FormatVersion = 3;
// Bounds on what a file may ask for (10,000 entries take ~25 MB, their index ~1 MB).
constexpr qint64 MaxFileBytes = qint64(1) << 32;
constexpr quint32 MaxIndexBytes = 256u << 20;
// packDay refuses larger days by the same bound that readDay checks, so one oversized day cannot
// make load reject the whole file.
constexpr quint32 MaxBlockPlain = 512u << 20;
// A block is read with at least this much of the file around it: the blocks of the next days
// follow it there, so one read serves many days.
constexpr qint64 ReadWindow = 1 << 20;

const unsigned char *u(const char *p)
{
    return reinterpret_cast<const unsigned char *>(p);
}

// --- keys: scrypt once per password and salt in a process ---

struct KeyMemo
{
    QByteArray salt;
    QByteArray check; // SHA-256 of salt and password: the password itself is not kept here
    QByteArray key;
};

// Guards g_keys, which is reached both from callers of load and save and from the background
// thread.
std::mutex g_keysMutex;
QHash<QString, KeyMemo> g_keys; // by account folder

QByteArray passwordCheck(const QString &password, const QByteArray &salt)
{
    QByteArray pw = password.toUtf8();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(pw);
    wipe(pw);
    return hash.result();
}

// scrypt (N = 2^14, r = 8, p = 1): about as costly as a login.
QByteArray deriveKey(const QString &password, const QByteArray &salt)
{
    QByteArray pw = password.toUtf8();
    QByteArray key(KeySize, '\0');
    // These parameters need 128 * 8 * 2^14 bytes = 16 MiB, well within the 64 MiB limit passed
    // here. On failure the result is an empty key, which load and save check for.
    const bool ok = EVP_PBE_scrypt(pw.constData(), size_t(pw.size()), u(salt.constData()),
                                   size_t(salt.size()), 1 << 14, 8, 1, 64 * 1024 * 1024,
                                   reinterpret_cast<unsigned char *>(key.data()), KeySize)
                    == 1;
    wipe(pw);
    return ok ? key : QByteArray();
}

// A remembered key is used only when both the salt and the password check still match, so a
// changed password or a new file leads to a fresh derivation that replaces the folder's old entry.
// The slow derivation runs outside the lock; two threads may then derive the same key at once, and
// the second insert just stores an equal value.
QByteArray keyFor(const LoggedInUser &user, const QByteArray &salt)
{
    const QByteArray check = passwordCheck(user.userpw, salt);
    {
        std::lock_guard lock(g_keysMutex);
        const auto it = g_keys.constFind(user.userdir);
        if (it != g_keys.cend() && it->salt == salt && it->check.size() == check.size()
            && CRYPTO_memcmp(it->check.constData(), check.constData(), size_t(check.size())) == 0)
            return it->key;
    }
    const QByteArray key = deriveKey(user.userpw, salt);
    if (!key.isEmpty()) {
        std::lock_guard lock(g_keysMutex);
        g_keys.insert(user.userdir, {salt, check, key});
    }
    return key;
}

// --- sealed records: nonce, AES-256-GCM text, tag ---

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx newCtx()
{
    return CipherCtx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

// Returns nonce, ciphertext and tag in one array, or an empty one on any failure; 100 bytes of
// plain text give 128. The additional data is authenticated but not stored, so unseal must be
// given exactly the same bytes.
QByteArray seal(const QByteArray &key, QByteArrayView aad, QByteArrayView plain)
{
    CipherCtx ctx = newCtx();
    QByteArray out(plain.size() + SealOverhead, '\0');
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    int len = 0, tail = 0;
    // The nonce is drawn at random for each record and written straight to its place in the
    // output, because GCM loses its protection when a nonce repeats under one key. The additional
    // data goes in before the text, with a null output. GCM keeps the length, so the tag lies
    // right behind the ciphertext.
    if (!ctx || RAND_bytes(o, NonceSize) != 1
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key.constData()), o) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &len, u(aad.data()), int(aad.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), o + NonceSize, &len, u(plain.data()), int(plain.size()))
               != 1
        || EVP_EncryptFinal_ex(ctx.get(), o + NonceSize + len, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize,
                               o + NonceSize + plain.size())
               != 1)
        return {};
    return out;
}

// Opens record into out (resized to fit); false when it is not ours or damaged.
bool unseal(EVP_CIPHER_CTX *ctx, const QByteArray &key, QByteArrayView aad, QByteArrayView record,
            std::vector<char> *out)
{
    if (!ctx || record.size() < SealOverhead)
        return false;
    const qsizetype size = record.size() - SealOverhead;
    out->resize(size_t(size));
    const auto *r = u(record.data());
    auto *o = reinterpret_cast<unsigned char *>(out->data());
    unsigned char tag[TagSize];
    // Copied to a local array because EVP_CIPHER_CTX_ctrl takes a non-const pointer and the record
    // is read-only.
    std::memcpy(tag, r + NonceSize + size, TagSize);
    int len = 0, tail = 0;
    // The tag is verified in the final call and must be set before it. Until then out already
    // holds decrypted but unverified bytes, so callers may use it only when this returns true.
    return EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, u(key.constData()), r) == 1
           && EVP_DecryptUpdate(ctx, nullptr, &len, u(aad.data()), int(aad.size())) == 1
           && EVP_DecryptUpdate(ctx, o, &len, r + NonceSize, int(size)) == 1
           && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag) == 1
           && EVP_DecryptFinal_ex(ctx, o + len, &tail) == 1;
}

// Loops because pread may deliver less than asked for. Reaching the end of the file early counts
// as failure. The descriptor's own offset is neither used nor moved, so a background save and a
// BlockReader can share one descriptor.
bool preadAll(int fd, char *to, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        to += n;
        size -= n;
        offset += n;
    }
    return true;
}

// The index is bound to the account's name too: entries were checked against it when cached.
QByteArray indexAad(const QByteArray &header, const LoggedInUser &user)
{
    return header + user.username.toUtf8();
}

// --- the index: little-endian fields ---

class IndexWriter
{
public:
    // Callers spell out T because its width is the file format: a changed argument type must not
    // silently change the field size.
    template<typename T> void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_out.append(b, sizeof(T));
    }
    void bytes(QByteArrayView b) { m_out.append(b.data(), b.size()); }
    void stamp(const FileStamp &f)
    {
        put<qint64>(f.size);
        put<qint64>(f.mtimeNs);
        put<quint64>(f.inode);
    }
    QByteArray &out() { return m_out; }

private:
    QByteArray m_out;
};

// Errors stick: after the first read beyond the end, numbers come back as 0 and byte ranges as
// empty, and ok() stays false. Callers can therefore read several fields in a row and check once
// before using them.
class IndexReader
{
public:
    explicit IndexReader(QByteArrayView in)
        : m_in(in)
    {
    }
    template<typename T> T get()
    {
        if (!take(sizeof(T)))
            return T{};
        // take has already moved m_at past the value, so it starts sizeof(T) bytes before.
        return qFromLittleEndian<T>(m_in.data() + m_at - qsizetype(sizeof(T)));
    }
    // The result is a view into the input buffer, not a copy; what must outlive the buffer has to
    // be copied, as readDay does with the block id and the title.
    QByteArrayView bytes(quint32 n)
    {
        if (!take(n))
            return {};
        return m_in.sliced(m_at - qsizetype(n), qsizetype(n));
    }
    FileStamp stamp()
    {
        FileStamp f;
        f.size = get<qint64>();
        f.mtimeNs = get<qint64>();
        f.inode = get<quint64>();
        return f;
    }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_in.size(); }
    qsizetype left() const { return m_in.size() - m_at; }

private:
    QByteArrayView m_in;
    qsizetype m_at = 0;
    bool m_ok = true;

    bool take(size_t n)
    {
        // Compared with what is left rather than by adding n to m_at, so a huge length from the
        // file cannot overflow the sum.
        if (!m_ok || qsizetype(n) > m_in.size() - m_at)
            return m_ok = false;
        m_at += qsizetype(n);
        return true;
    }
};

// The order and widths here must mirror readDay. A day takes 44 bytes (8 + 8 + 4 + 4 + 16 + 4) and
// each entry 64 (4 + 2 * 24 + 3 * 4) plus its title, so a day with one entry titled "Trip" takes
// 44 + 64 + 4 = 112.
void writeDay(IndexWriter &w, qint64 jd, const SearchCache::Day &d)
{
    w.put<qint64>(jd);
    w.put<qint64>(d.recordOffset);
    w.put<quint32>(d.recordSize);
    w.put<quint32>(d.plainSize);
    w.bytes(d.blockId);
    w.put<quint32>(quint32(d.entries.size()));
    for (const SearchCache::Entry &e : d.entries) {
        w.put<qint32>(e.n);
        w.stamp(e.stamp.body);
        w.stamp(e.stamp.info);
        w.put<quint32>(e.offset);
        w.put<quint32>(e.length);
        const QByteArray title = e.title.toUtf8();
        w.put<quint32>(quint32(title.size()));
        w.bytes(title);
    }
}

bool readDay(IndexReader &r, qint64 blocksSize, qint64 *jd, SearchCache::Day *d)
{
    *jd = r.get<qint64>();
    d->recordOffset = r.get<qint64>();
    d->recordSize = r.get<quint32>();
    d->plainSize = r.get<quint32>();
    d->blockId = r.bytes(BlockIdSize).toByteArray();
    // Held against the bytes left before any memory is reserved, since an entry takes at least 64:
    // with 640 bytes left, at most 11 pass. The loop's own checks catch a count that is still too
    // high.
    const quint32 count = r.get<quint32>();
    // Every field is checked before it is used: offsets inside the file and the block.
    if (!r.ok() || d->recordOffset < 0 || d->recordSize < quint32(SealOverhead)
        || d->recordOffset + qint64(d->recordSize) > blocksSize || d->plainSize > MaxBlockPlain
        || count > quint32(r.left() / 64) + 1)
        return false;
    d->entries.reserve(count);
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        SearchCache::Entry e;
        e.n = r.get<qint32>();
        e.stamp.body = r.stamp();
        e.stamp.info = r.stamp();
        e.offset = r.get<quint32>();
        e.length = r.get<quint32>();
        const QByteArrayView title = r.bytes(r.get<quint32>());
        // Added in 64 bits: two large 32-bit values could wrap around and pass for a range inside
        // the block.
        if (!r.ok() || qint64(e.offset) + e.length > d->plainSize)
            return false;
        e.title = QString::fromUtf8(title);
        d->entries.append(std::move(e));
    }
    return r.ok();
}

} // namespace

// --- stamps ---

DayStamper::DayStamper(const QString &userdir)
    : m_dir(userdir.isEmpty()
                ? -1
                : ::open(QFile::encodeName(userdir).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

DayStamper::~DayStamper()
{
    if (m_dir >= 0)
        ::close(m_dir);
}

// Probes diary0.zqd, diary1.zqd and so on, and stops at the first one that is absent or not a
// regular file. The position in the result is therefore the entry number, and files behind a gap
// are not seen. An absent info file does not end the list; its stamp just stays at the default.
std::vector<EntryStamp> DayStamper::stamps(const QDate &day) const
{
    std::vector<EntryStamp> out;
    if (m_dir < 0)
        return out;
    const auto stamp = [this](const QByteArray &path, bool *isFile) {
        struct stat st
        {
        };
        if (::fstatat(m_dir, path.constData(), &st, 0) != 0)
            return FileStamp{};
        *isFile = S_ISREG(st.st_mode);
        return FileStamp{qint64(st.st_size),
                         qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         quint64(st.st_ino)};
    };
    // Short paths below the account folder: the kernel walks two names per stat, not the whole
    // path.
    QByteArray path = QFile::encodeName(dayFolderName(day)) + "/diary";
    const qsizetype base = path.size();
    for (int n = 0;; ++n) {
        path.truncate(base);
        path += QByteArray::number(n) + ".zqd";
        bool isFile = false;
        EntryStamp s;
        s.body = stamp(path, &isFile);
        if (s.body.size < 0 || !isFile)
            break;
        // Drops "zqd" but keeps the dot, so "diary0.zqd" becomes "diary0.info".
        path.truncate(path.size() - 3);
        path += "info";
        s.info = stamp(path, &isFile);
        out.push_back(s);
    }
    return out;
}

// --- the file ---

struct SearchCache::File
{
    // Stays open as long as this object lives: load reads no blocks, so BlockReader::read and save
    // fetch them through it later.
    int fd = -1;
    qint64 blocksBase = 0; // where the blocks begin
    QByteArray header;     // magic and salt: part of every record's additional data
    QByteArray key;

    ~File()
    {
        if (fd >= 0)
            ::close(fd);
        wipe(key);
    }
};

const SearchCache::Entry *SearchCache::Day::entry(int n) const
{
    // Entries are stored by number from 0, so the number is usually the position.
    if (n >= 0 && n < entries.size() && entries[n].n == n)
        return &entries[n];
    for (const Entry &e : entries) {
        if (e.n == n)
            return &e;
    }
    return nullptr;
}

bool SearchCache::Update::changes() const
{
    for (const DayChange &d : days) {
        if (d.kind != Kind::Keep)
            return true;
    }
    return false;
}

SearchCache::SearchCache() = default;
SearchCache::~SearchCache() = default;
SearchCache::SearchCache(SearchCache &&) noexcept = default;
SearchCache &SearchCache::operator=(SearchCache &&) noexcept = default;

// No separator is added here, so userdir or FileName has to supply it.
QString SearchCache::pathFor(const QString &userdir)
{
    return userdir + QLatin1String(FileName);
}

SearchCache SearchCache::load(const LoggedInUser &user)
{
    // A running save may be about to replace the file; waiting makes sure its result is what gets
    // read.
    waitForSaves();
    SearchCache cache;
    auto file = std::make_shared<File>();
    // A symbolic link in the file's place is refused, and the checks below look at the opened
    // descriptor, so they describe the very file that is read. Failures here give an empty cache
    // without m_file, from which save starts a new file with a new salt.
    file->fd = ::open(QFile::encodeName(pathFor(user.userdir)).constData(),
                      O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st
    {
    };
    if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size > MaxFileBytes || st.st_size < HeaderSize + 4 + SealOverhead)
        return cache;
    char head[HeaderSize + 4];
    if (!preadAll(file->fd, head, sizeof head, 0) || std::memcmp(head, Magic, MagicSize) != 0)
        return cache;
    // This size lies outside the seal, so it is checked against the limits and the file before
    // memory is allocated for it. In a file of 5000 bytes it may be at most 5000 - 24 - 4 = 4972.
    const quint32 indexSize = qFromLittleEndian<quint32>(head + HeaderSize);
    if (indexSize < quint32(SealOverhead) || indexSize > MaxIndexBytes
        || qint64(indexSize) > st.st_size - HeaderSize - 4)
        return cache;
    file->header = QByteArray(head, HeaderSize);
    file->blocksBase = HeaderSize + 4 + qint64(indexSize);
    QByteArray sealedIndex(qsizetype(indexSize), Qt::Uninitialized);
    if (!preadAll(file->fd, sealedIndex.data(), indexSize, HeaderSize + 4))
        return cache;
    // The salt is the part of the header behind the magic. The costly derivation comes after the
    // cheap checks, so an unsuitable file is turned down without it.
    file->key = keyFor(user, file->header.sliced(MagicSize));
    std::vector<char> index;
    if (file->key.isEmpty()
        || !unseal(newCtx().get(), file->key, indexAad(file->header, user), sealedIndex, &index))
        return cache;
    IndexReader r(QByteArrayView(index.data(), qsizetype(index.size())));
    const quint32 version = r.get<quint32>();
    // A day takes at least 44 bytes in the index, so the test against 40 below never refuses a
    // valid count but keeps the reservations in proportion to the index.
    const quint32 dayCount = r.get<quint32>();
    if (!r.ok() || version != FormatVersion || dayCount > quint32(r.left() / 40))
        return cache;
    cache.m_days.reserve(dayCount);
    cache.m_order.reserve(dayCount);
    const qint64 blocksSize = st.st_size - file->blocksBase;
    for (quint32 i = 0; i < dayCount; ++i) {
        qint64 jd = 0;
        Day d;
        if (!readDay(r, blocksSize, &jd, &d) || cache.m_days.contains(jd))
            return {}; // never half a cache
        cache.m_days.insert(jd, std::move(d));
        // Keeps the days in file order, which the hash does not; save lays out the next file by
        // it.
        cache.m_order.append(jd);
    }
    if (!r.atEnd())
        return {};
    // Set last, so a cache that has a file also has its complete index. save and BlockReader::read
    // take a null m_file as "nothing stored yet".
    cache.m_file = std::move(file);
    return cache;
}

const SearchCache::Day *SearchCache::day(qint64 julianDay) const
{
    const auto it = m_days.constFind(julianDay);
    return it == m_days.cend() ? nullptr : &*it;
}

const SearchCache::Entry *SearchCache::find(const QDate &date, int n, const EntryStamp &stamp) const
{
    const Day *d = day(date.toJulianDay());
    const Entry *e = d ? d->entry(n) : nullptr;
    // A hit needs the whole stamp to be equal, so an entry whose files changed is treated as not
    // cached. A negative body size never hits, even if the cached stamp is the same.
    return e && e->stamp == stamp && stamp.body.size >= 0 ? e : nullptr;
}

qsizetype SearchCache::size() const
{
    qsizetype n = 0;
    for (const Day &d : m_days)
        n += d.entries.size();
    return n;
}

// texts[i] belongs to entries[i]. The texts are joined without separators and each entry gets its
// byte range: "ab" and "cde" become offset 0, length 2 and offset 2, length 3. On failure the
// returned day has no entries, and layout leaves such a day out of the file.
SearchCache::NewDay SearchCache::packDay(QList<Entry> entries, const QList<QByteArray> &texts)
{
    NewDay day;
    QByteArray plain;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i].offset = quint32(plain.size());
        entries[i].length = quint32(texts[i].size());
        plain += texts[i];
    }
    if (plain.size() > qsizetype(MaxBlockPlain))
        return {}; // the entries stay uncached
    // ZSTD_compressBound gives the worst-case size, so the output always fits; the array is cut to
    // the real size afterwards.
    QByteArray packed(qsizetype(ZSTD_compressBound(size_t(plain.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress(packed.data(), size_t(packed.size()), plain.constData(),
                                   size_t(plain.size()), ZstdLevel);
    if (ZSTD_isError(n))
        return {};
    packed.truncate(qsizetype(n));
    day.entries = std::move(entries);
    day.packed = std::move(packed);
    day.plainSize = quint32(plain.size());
    return day;
}

// --- reading blocks ---

struct SearchCache::BlockReader::Buffers
{
    // Tells which file the window's bytes come from. The same offset in another file means other
    // data, so read compares this as well as the range.
    const File *file = nullptr;
    std::vector<char> window;
    qint64 windowAt = -1;
    std::vector<char> packed;
    std::vector<char> plain;
    CipherCtx ctx = newCtx();
    ZSTD_DCtx *dctx = ZSTD_createDCtx();
    ~Buffers() { ZSTD_freeDCtx(dctx); }
};

SearchCache::BlockReader::BlockReader()
    : m_b(std::make_unique<Buffers>())
{
}

SearchCache::BlockReader::~BlockReader() = default;

// The returned view points into this reader's buffer and is overwritten by the next read. An
// entry's text is the slice given by its offset and length. Failures give an empty view.
QByteArrayView SearchCache::BlockReader::read(const SearchCache &cache, const Day &day)
{
    Buffers &b = *m_b;
    const File *file = cache.m_file.get();
    if (!file || !b.dctx)
        return {};
    const qint64 at = file->blocksBase + day.recordOffset;
    const qint64 end = at + day.recordSize;
    // For a block of 3000 bytes at file offset 10000 that is not in the window, up to 1 MiB is
    // read from 10000 on. The block after it, at 13000, is then served from memory, so reading
    // days in file order is the cheapest.
    if (b.file != file || at < b.windowAt || end > b.windowAt + qint64(b.window.size())) {
        // The window runs on from this block, as far as the file goes.
        const qint64 want = qMax<qint64>(day.recordSize, ReadWindow);
        b.window.resize(size_t(want));
        // Fewer bytes than wanted are normal near the end of the file; it only matters that the
        // record itself is complete.
        const ssize_t got = ::pread(file->fd, b.window.data(), size_t(want), off_t(at));
        if (got < qint64(day.recordSize)) {
            b.windowAt = -1;
            return {};
        }
        b.window.resize(size_t(got));
        b.windowAt = at;
        b.file = file;
    }
    const QByteArrayView record(b.window.data() + (at - b.windowAt), qsizetype(day.recordSize));
    // Header and block id are part of what the tag covers, so a block put in another day's place
    // or brought in from another file does not open.
    const QByteArray aad = file->header + day.blockId;
    if (!unseal(b.ctx.get(), file->key, aad, record, &b.packed))
        return {};
    // Checked before the buffer is sized. The library's "unknown" and "error" results are huge
    // 64-bit values that cannot equal a 32-bit plainSize, so they end here too.
    if (ZSTD_getFrameContentSize(b.packed.data(), b.packed.size()) != day.plainSize)
        return {};
    b.plain.resize(day.plainSize);
    const size_t n = ZSTD_decompressDCtx(b.dctx, b.plain.data(), b.plain.size(), b.packed.data(),
                                         b.packed.size());
    if (ZSTD_isError(n) || n != day.plainSize)
        return {};
    return QByteArrayView(b.plain.data(), qsizetype(n));
}

// --- writing ---

namespace {

// The days of the new file in order: an old day to copy, or a new block.
struct OutDay
{
    qint64 jd = 0;
    // Exactly one of old and fresh is set. Both point into data owned by the cache or the update,
    // which must outlive the list.
    const SearchCache::Day *old = nullptr;
    const SearchCache::NewDay *fresh = nullptr;
};

// With whole set, the new file holds just the listed days, in list order. Otherwise the old order
// stays, with changes applied in place and new days appended: old days 1, 2, 3 with replacements
// for 2 and 4 give 1, new 2, 3, 4. A Replace without entries drops the day, and a Keep for a day
// the old file lacks adds nothing.
QList<OutDay> layout(const SearchCache::Update &update, const QList<qint64> &oldOrder,
                     const std::function<const SearchCache::Day *(qint64)> &oldDay)
{
    using Kind = SearchCache::Update::Kind;
    QList<OutDay> out;
    const auto add = [&](qint64 jd, const SearchCache::Update::DayChange *c) {
        if (c && c->kind == Kind::Replace && !c->day.entries.isEmpty())
            out.append({jd, nullptr, &c->day});
        else if ((!c || c->kind == Kind::Keep) && oldDay(jd))
            out.append({jd, oldDay(jd), nullptr});
    };
    if (update.whole) {
        for (const auto &c : update.days)
            add(c.julianDay, &c);
        return out;
    }
    QHash<qint64, const SearchCache::Update::DayChange *> changes;
    for (const auto &c : update.days)
        changes.insert(c.julianDay, &c);
    for (const qint64 jd : oldOrder) {
        add(jd, changes.value(jd));
        // What remains in the map after this loop are the days the old file did not have; the next
        // loop appends them in the update's order.
        changes.remove(jd);
    }
    for (const auto &c : update.days) {
        if (changes.contains(c.julianDay))
            add(c.julianDay, &c);
    }
    return out;
}

} // namespace

bool SearchCache::save(const LoggedInUser &user, const Update &update, QString *error) const
{
    QByteArray header;
    QByteArray key;
    // An existing file's header and key must be carried over: the copied blocks were sealed with
    // both, and under a new salt they could no longer be opened.
    if (m_file) {
        header = m_file->header;
        key = m_file->key;
    } else {
        QByteArray salt(SaltSize, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltSize) != 1)
            return false;
        header = QByteArray(Magic, MagicSize) + salt;
        key = keyFor(user, salt);
    }
    if (key.isEmpty())
        return false;
    const QList<OutDay> days
        = layout(update, m_order, [this](qint64 jd) { return m_file ? day(jd) : nullptr; });

    // New blocks are sealed first: the index needs their sizes.
    QList<QByteArray> sealed(days.size());
    IndexWriter index;
    index.put<quint32>(FormatVersion);
    index.put<quint32>(quint32(days.size()));
    // Counted from the first block, not from the start of the file, because the index size is not
    // known yet. Records of 500 and 300 bytes get offsets 0 and 500.
    qint64 offset = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        Day d;
        if (days[i].old) {
            // Block id and record size stay as they were, since the record is copied byte for
            // byte; just its offset is set anew below.
            d = *days[i].old;
        } else {
            d.entries = days[i].fresh->entries;
            d.plainSize = days[i].fresh->plainSize;
            d.blockId = QByteArray(BlockIdSize, '\0');
            if (RAND_bytes(reinterpret_cast<unsigned char *>(d.blockId.data()), BlockIdSize) != 1)
                return false;
            sealed[i] = seal(key, header + d.blockId, days[i].fresh->packed);
            if (sealed[i].isEmpty())
                return false;
            d.recordSize = quint32(sealed[i].size());
        }
        d.recordOffset = offset;
        offset += d.recordSize;
        writeDay(index, days[i].jd, d);
    }
    const QByteArray sealedIndex = seal(key, indexAad(header, user), index.out());
    if (sealedIndex.isEmpty())
        return false;

    // Taken only after compressing and sealing are done, so other writers of the account are not
    // held up by that work.
    AccountWriteLock lock(user.userdir);
    if (!lock.acquire(error))
        return false;
    const auto produce = [&](QFileDevice &out, QString *e) {
        QByteArray chunk = header;
        char size[4];
        qToLittleEndian(quint32(sealedIndex.size()), size);
        chunk.append(size, 4);
        chunk += sealedIndex;
        for (qsizetype i = 0; i < days.size(); ++i) {
            if (days[i].old) {
                // Sealed blocks of unchanged days are copied as they are.
                const qsizetype at = chunk.size();
                chunk.resize(at + qsizetype(days[i].old->recordSize));
                if (!preadAll(m_file->fd, chunk.data() + at, days[i].old->recordSize,
                              m_file->blocksBase + days[i].old->recordOffset)) {
                    if (e)
                        *e = QStringLiteral("the search cache could not be read");
                    return false;
                }
            } else {
                chunk += sealed[i];
            }
            // Collects small blocks into writes of about 4 MiB and keeps memory use to that plus
            // one block, however large the file is.
            if (chunk.size() >= (4 << 20)) {
                if (!writeAll(out, chunk, e))
                    return false;
                chunk.resize(0);
            }
        }
        return writeAll(out, chunk, e);
    };
    return writePrivateFile(pathFor(user.userdir), true, produce, error);
}

namespace {

struct BackgroundSaver
{
    std::mutex mutex;
    std::thread thread;
    // Destroying a std::thread that is still joinable ends the program, so exit waits here for the
    // last job.
    ~BackgroundSaver()
    {
        if (thread.joinable())
            thread.join();
    }
};

BackgroundSaver &saver()
{
    // Created on first use, normally after g_keys, so at exit it is destroyed first and its job
    // can still use the remembered keys.
    static BackgroundSaver s;
    return s;
}

// Waits for the previous job before starting the next, so saves finish in the order they were
// requested and the caller may block meanwhile. The mutex is held during the wait; a job must
// therefore never call this, waitForSaves or load, or it would wait for itself.
void runInBackground(std::function<void()> job)
{
    BackgroundSaver &s = saver();
    std::lock_guard lock(s.mutex);
    if (s.thread.joinable())
        s.thread.join();
    s.thread = std::thread(std::move(job));
}

} // namespace

void SearchCache::saveInBackground(std::shared_ptr<const SearchCache> cache, LoggedInUser user,
                                   Update update)
{
    // The job owns the shared pointer, which keeps the old file open while its blocks are copied,
    // even if the caller has dropped the cache.
    runInBackground([cache = std::move(cache), user = std::move(user), update = std::move(update)] {
        (void)cache->save(user, update);
    });
}

// Reads just the header for its salt and derives the key, so that a later load finds it remembered
// and skips scrypt. Without a file, or with another magic, it does nothing.
void SearchCache::prepareKeyInBackground(LoggedInUser user)
{
    runInBackground([user = std::move(user)] {
        QFile file(pathFor(user.userdir));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray head = file.read(HeaderSize);
        if (head.size() == HeaderSize && head.startsWith(Magic))
            (void)keyFor(user, head.sliced(MagicSize));
    });
}

void SearchCache::waitForSaves()
{
    BackgroundSaver &s = saver();
    std::lock_guard lock(s.mutex);
    if (s.thread.joinable())
        s.thread.join();
}

void SearchCache::forgetKeys()
{
    std::lock_guard lock(g_keysMutex);
    // clear() by itself would only free the memory, so the bytes are wiped first. The next keyFor
    // for an account runs scrypt again.
    for (KeyMemo &m : g_keys) {
        wipe(m.key);
        wipe(m.check);
    }
    g_keys.clear();
}

} // namespace lrvzq
