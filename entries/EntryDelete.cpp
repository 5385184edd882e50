// Deleting an entry and renumbering the later entries of its day.
//
// The entry's files are first renamed aside ("diaryN.info.del", "diaryN.zqd.del", "diaryN.del/"),
// then every later entry moves down one number, and only then are the set-aside files removed. Each
// rename is recorded; on the first failure the recorded renames are undone in reverse, so the day
// keeps every entry under its old number. Nothing is ever renamed over an existing file.
#include "entries/EntryStore.h"

#include "entries/AccountWriteLock.h"
#include "entries/EntryFileOps.h"
#include "lang/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace lrvzq {

namespace {

QString deleteFailedText()
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_deletefailed"),
                     QStringLiteral("The entry could not be deleted; the day was left as it was."));
}

QString leftoverText()
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_deleteleftovers"),
                     QStringLiteral("The entry was deleted, but some of its files could not be "
                                    "removed. They are removed at the next login."));
}

QString undoFailedText()
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_deleteundofailed"),
                     QStringLiteral("The previous state could not be restored completely; it is "
                                    "repaired at the next login."));
}

// The renames done so far, undone in reverse on failure.
class RenameJournal
{
public:
    bool rename(const QString &from, const QString &to, QString *error)
    {
        if (!QFileInfo::exists(from))
            return true;
        if (!entryfs::renameNoReplace(from, to, error))
            return false;
        m_done.append({from, to});
        return true;
    }
    bool undo()
    {
        bool ok = true;
        QString ignored;
        for (qsizetype i = m_done.size() - 1; i >= 0; --i)
            ok = entryfs::renameNoReplace(m_done[i].second, m_done[i].first, &ignored) && ok;
        m_done.clear();
        return ok;
    }

private:
    QList<QPair<QString, QString>> m_done;
};

struct EntryNames
{
    QString info, body, folder;
};

EntryNames namesOf(const QString &dayFolder, int n)
{
    const QString base = dayFolder + QStringLiteral("diary%1").arg(n);
    return {base + QLatin1String(".info"), base + QLatin1String(".zqd"), base};
}

EntryNames trashOf(const QString &dayFolder, int n)
{
    const EntryNames e = namesOf(dayFolder, n);
    return {e.info + QLatin1String(".del"), e.body + QLatin1String(".del"),
            e.folder + QLatin1String(".del")};
}

bool removeAny(const QString &path, QString *error)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    return fi.isDir() && !fi.isSymLink() ? entryfs::removeTree(path, error)
                                         : entryfs::removeFile(path, error);
}

bool removeTrash(const EntryNames &trash, QString *error)
{
    return removeAny(trash.folder, error) && removeAny(trash.info, error)
           && removeAny(trash.body, error);
}

// Information file first, body last: until the body moves, the entry still counts.
bool moveEntry(RenameJournal &journal, const EntryNames &from, const EntryNames &to, QString *error)
{
    return journal.rename(from.info, to.info, error)
           && journal.rename(from.folder, to.folder, error)
           && journal.rename(from.body, to.body, error);
}

} // namespace

DeleteResult EntryStore::deleteEntry(int n, const QDate &date) const
{
    DeleteResult result;
    QString reason;
    AccountWriteLock lock(m_user.userdir);
    if (!lock.acquire(&reason)
        || !entryfs::staysInside(dayFolderPath(date), m_user.userdir, &reason)) {
        result.ok = false;
        result.error = deleteFailedText() + QLatin1Char(' ') + reason;
        return result;
    }
    const int count = countEntriesOfDay(date);
    if (count == 0 || n < 0 || n >= count) {
        result.ok = true; // nothing to delete
        result.openAfter = count == 0 ? -1 : qMin(n, count - 1);
        return result;
    }
    const QString dayFolder = dayFolderPath(date);
    const EntryNames trash = trashOf(dayFolder, n);
    auto failed = [&](bool undone) {
        result.ok = false;
        result.error = deleteFailedText() + QLatin1Char(' ') + reason;
        if (!undone)
            result.error += QLatin1Char(' ') + undoFailedText();
        return result;
    };
    // Leftovers of an earlier delete of this number would block the renames.
    if (!removeTrash(trash, &reason))
        return failed(true);

    RenameJournal journal;
    bool ok = moveEntry(journal, namesOf(dayFolder, n), trash, &reason);
    for (int k = n + 1; ok && k < count; ++k)
        ok = moveEntry(journal, namesOf(dayFolder, k), namesOf(dayFolder, k - 1), &reason);
    if (!ok)
        return failed(journal.undo());

    result.ok = true;
    result.openAfter = count == 1 ? -1 : (count - n == 1 ? n - 1 : n);
    QString leftover;
    if (!removeTrash(trash, &leftover))
        result.warning = leftoverText() + QLatin1Char(' ') + leftover;
    if (count == 1 && QDir(dayFolder).isEmpty()) {
        QString ignored; // a day folder that stays is harmless: it holds no entry
        (void)entryfs::removeFolder(dayFolder, &ignored);
    }
    return result;
}

} // namespace lrvzq
