#pragma once

#include "accounts/LoggedInUser.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

namespace lrvzq {

class EntryStore;

struct EntryStamp
{
    FileStamp body;
    FileStamp info;
    bool operator==(const EntryStamp &) const = default;
};

EntryStamp stampOf(const EntryStore &store, const QDate &day, int n);

// The plain text and title of the entries the user opens with their own password, kept in one
// file of the account folder ("search.cache"): zstd-compressed, encrypted with AES-256-GCM under a
// key derived from the password with scrypt (salt in the header). An entry is used only while the
// stamp of its two files is the one recorded, so any change is seen by stat alone. A cache that
// does not decrypt (damaged, another user's, written under an old password) counts as empty and is
// replaced on the next save.
class SearchCache
{
public:
    static constexpr char FileName[] = "search.cache";

    struct Entry
    {
        EntryStamp stamp;
        QString title;
        QByteArray packedText; // zstd-compressed UTF-8
    };
    using Key = QPair<qint64, int>; // Julian day, number

    static Key keyOf(const QDate &day, int n) { return {day.toJulianDay(), n}; }
    static QString pathFor(const QString &userdir);

    // The cache of the user; empty when there is none or it cannot be trusted.
    static SearchCache load(const LoggedInUser &user);
    // Writes the cache under the account's write lock (temporary file, rename, 0600).
    [[nodiscard]] bool save(const LoggedInUser &user, QString *error = nullptr) const;

    // The entry when its stamp is still stamp; nullptr otherwise. Safe from several threads while
    // nobody changes the cache.
    const Entry *find(const Key &key, const EntryStamp &stamp) const;
    void put(const Key &key, const EntryStamp &stamp, const QString &title,
             const QByteArray &packedText);
    // Drops the entries not in keep (entries that are gone).
    void retainOnly(const QSet<Key> &keep);
    qsizetype size() const { return m_entries.size(); }
    bool changed() const { return m_changed; }

    static QByteArray packText(const QString &text);
    static QString unpackText(const QByteArray &packed);

private:
    QHash<Key, Entry> m_entries;
    bool m_changed = false;
};

} // namespace lrvzq
