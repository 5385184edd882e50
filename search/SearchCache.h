#pragma once

#include "accounts/LoggedInUser.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace lrvzq {

struct EntryStamp
{
    FileStamp body;
    FileStamp info;
    bool operator==(const EntryStamp &) const = default;
};

// The stamps of entries 0, 1, ... of a day folder, as far as the unbroken run of bodies goes (the
// count of EntryStore::countEntriesOfDay); one stat per file, relative to the account folder.
class DayStamper
{
public:
    explicit DayStamper(const QString &userdir);
    ~DayStamper();
    DayStamper(const DayStamper &) = delete;
    DayStamper &operator=(const DayStamper &) = delete;
    std::vector<EntryStamp> stamps(const QDate &day) const;

private:
    int m_dir = -1;
};

// The plain text and title of the entries the user opens with their own password, kept in one
// file of the account folder ("search.cache"), encrypted with AES-256-GCM under a key derived from
// the password with scrypt (salt in the header). An index holds per entry the stamp of its two
// files, its title and where its text lies; the texts of each day folder are one zstd-compressed
// block, sealed on its own, so a search reads and unpacks one block per day with buffers it
// reuses, and a save copies the sealed blocks of unchanged days as they are. An entry is used only
// while its stamp is the recorded one, so any change is seen by stat alone. A cache that does not
// decrypt (damaged, another user's, written under an old password) counts as empty; a damaged
// block counts as missing. Either is replaced on the next save.
class SearchCache
{
public:
    static constexpr char FileName[] = "search.cache";

    struct Entry
    {
        int n = 0;
        EntryStamp stamp;
        QString title;
        quint32 offset = 0; // of the UTF-8 text in the day's unpacked block
        quint32 length = 0;
    };
    struct Day
    {
        QList<Entry> entries; // by number
        qint64 recordOffset = 0;
        quint32 recordSize = 0;
        quint32 plainSize = 0;
        QByteArray blockId;

        const Entry *entry(int n) const;
    };

    // A new block for a day, built by a search from the entries it read.
    struct NewDay
    {
        QList<Entry> entries;
        QByteArray packed; // zstd frame of the entries' UTF-8 texts, one after the other
        quint32 plainSize = 0;
    };
    // What a search found out about the days it went through, for the next save.
    struct Update
    {
        enum class Kind { Keep, Replace, Drop };
        struct DayChange
        {
            qint64 julianDay = 0;
            Kind kind = Kind::Keep;
            NewDay day;
        };
        QList<DayChange> days; // in list order
        bool whole = false;    // every day folder of the diary went through: others are gone
        bool changes() const;
    };

    // Reads a day's block: a window of the file, decrypted and unpacked into buffers kept from one
    // block to the next (one reader per thread).
    class BlockReader
    {
    public:
        BlockReader();
        ~BlockReader();
        BlockReader(const BlockReader &) = delete;
        BlockReader &operator=(const BlockReader &) = delete;
        // The unpacked texts of day; empty view when the block is damaged.
        QByteArrayView read(const SearchCache &cache, const Day &day);

    private:
        struct Buffers;
        std::unique_ptr<Buffers> m_b;
    };

    SearchCache();
    ~SearchCache();
    SearchCache(SearchCache &&) noexcept;
    SearchCache &operator=(SearchCache &&) noexcept;

    static QString pathFor(const QString &userdir);

    // The cache of the user; empty when there is none or it cannot be trusted. Waits for a save
    // still running in the background first.
    static SearchCache load(const LoggedInUser &user);
    // Writes the cache with the update applied (unchanged days copied from this cache's file),
    // under the account's write lock (temporary file, rename, 0600).
    [[nodiscard]] bool save(const LoggedInUser &user, const Update &update,
                            QString *error = nullptr) const;
    // The same on a thread of its own; load() and waitForSaves() wait for it.
    static void saveInBackground(std::shared_ptr<const SearchCache> cache, LoggedInUser user,
                                 Update update);
    static void waitForSaves();
    // Derives the key of the user's cache on that thread (at login), so that the first search of
    // the session does not wait for scrypt.
    static void prepareKeyInBackground(LoggedInUser user);
    // Forgets the keys derived for this process's searches (at log-off).
    static void forgetKeys();

    const Day *day(qint64 julianDay) const;
    // The entry when its stamp is still stamp; nullptr otherwise.
    const Entry *find(const QDate &date, int n, const EntryStamp &stamp) const;
    qsizetype size() const;                               // entries
    const QList<qint64> &days() const { return m_order; } // Julian days, in the file's order

    // The block of a NewDay from the texts of its entries (offsets and lengths filled in).
    static NewDay packDay(QList<Entry> entries, const QList<QByteArray> &texts);

private:
    struct File;
    std::shared_ptr<File> m_file; // the file read (kept open for the blocks), its salt and key
    QHash<qint64, Day> m_days;
    QList<qint64> m_order; // days in the file's order
};

} // namespace lrvzq
