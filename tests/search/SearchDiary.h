#pragma once

#include "entries/EntryBody.h"
#include "search/EntryMatch.h"
#include "search/SearchRun.h"
#include "tests/entries/EntryTestSupport.h"

#include <QFile>

namespace lrvzq::test {

// A small diary with the kinds of entries a search meets: plain ones over several day folders
// (whose listing order is not the date order), one saved with another password, one of another
// user and one whose body was changed behind its digests.
struct SearchDiary
{
    TempWorkdir work;
    LoggedInUser user = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{user};

    static QDate day(int m, int d) { return QDate(2024, m, d); }

    void build()
    {
        saveText(store, day(5, 1), 0, QStringLiteral("The garden was green"),
                 QStringLiteral("One"));
        saveText(store, day(5, 1), 1, QStringLiteral("Nothing here"), QStringLiteral("Holiday"));
        saveText(store, day(5, 2), 0, QStringLiteral("Garden party"), QStringLiteral("Two"));
        saveText(store, day(5, 4), 0, QStringLiteral("garden again"), QStringLiteral("Four"));
        saveText(store, day(10, 1), 0, QStringLiteral("Autumn garden"), QStringLiteral("Ten"));
        saveText(foreignStore(QStringLiteral("anna"), QStringLiteral("old")), day(5, 3), 0,
                 QStringLiteral("old garden"), QStringLiteral("Old"));
        saveText(foreignStore(QStringLiteral("ben"), QStringLiteral("bpw")), day(5, 3), 1,
                 QStringLiteral("ben's garden"), QStringLiteral("Ben"));
        // A valid body that is not the one its digests were taken of.
        saveText(store, day(5, 3), 2, QStringLiteral("damaged garden"), QStringLiteral("Damaged"));
        const QByteArray swapped = TempWorkdir::readFile(store.bodyPath(day(5, 3), 2));
        saveText(store, day(5, 3), 2, QStringLiteral("replaced"), QStringLiteral("Damaged"));
        QFile body(store.bodyPath(day(5, 3), 2));
        ASSERT_TRUE(body.open(QIODevice::WriteOnly | QIODevice::Truncate));
        body.write(swapped);
    }

    EntryStore foreignStore(const QString &name, const QString &pw) const
    {
        LoggedInUser other = user;
        other.username = name;
        other.userpw = pw;
        return EntryStore(other);
    }

    diaryResults listing() const
    {
        diaryResults all;
        store.listAllEntries(nullptr, &all);
        return all;
    }
};

// The search done the simple way: every entry in list order, one after the other.
inline QList<diaryResult> sequentialSearch(const EntryStore &store, const SearchRequest &request,
                                           const diaryResults &entries, const SearchAsk &ask)
{
    QList<diaryResult> hits;
    for (const diaryResult &e : entries) {
        if (!request.inPeriod(e.datum))
            continue;
        EntryAccess access;
        EntryReadResult r = store.readEntry(e.datum, e.entry, access);
        while (r.status == EntryStatus::NeedsPassword
               && !(r.reason == PasswordReason::Password && request.skipForeign) && ask
               && ask(e, r.reason, r.info)) {
            access.confirm(r.reason);
            r = store.readEntry(e.datum, e.entry, access);
        }
        if (r.ok()
            && matchesEntry(request.text, request.caseSensitive, entrybody::plainText(r.body),
                            r.info.title))
            hits.append(e);
    }
    return hits;
}

inline QStringList captions(const QList<SearchHit> &hits)
{
    QStringList out;
    for (const SearchHit &h : hits)
        out.append(h.entry.caption);
    return out;
}

inline QStringList captions(const QList<diaryResult> &entries)
{
    QStringList out;
    for (const diaryResult &e : entries)
        out.append(e.caption);
    return out;
}

} // namespace lrvzq::test
