/*
 * Turns a day and an entry number into files under the user's folder, and reads, checks and writes
 * the encrypted body and information file of that entry. Reading goes in stages, information file,
 * checks, body, document, and a stage that does not end in Ok returns its status at once. Saving
 * builds an information record from the caller's state, then storeLocked encrypts the body, adds
 * the digests and puts both files in place. The caller holds the account's write lock around
 * storeLocked. The caller's OpenedDiary is updated only after the disk work or the load has
 * succeeded.
 */
#include "entries/EntryStore.h"

#include "crypto/Digests.h"
#include "crypto/Wipe.h"
#include "entries/AccountWriteLock.h"
#include "entries/EntryBody.h"
#include "entries/EntryFileOps.h"
#include "entries/EntryMessages.h"
#include "lang/Language.h"
#include "lang/Translate.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextDocument>

namespace lrvzq {

namespace {

// The number is written without padding or grouping: "diary", 2 and ".zqd" give "diary2.zqd".
QString numbered(const char *prefix, int n, const char *suffix)
{
    return QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix);
}

QString saveFailure(const QString &reason)
{
    return entrymsg::saveFailed() + QLatin1Char(' ') + reason;
}

} // namespace

EntryStore::EntryStore(const LoggedInUser &user)
    : m_user(user)
{
}

QDateTime EntryStore::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// --- paths ---

QString EntryStore::dayFolderPath(const QDate &date) const
{
    // No separator is added between the two parts, so userdir has to end in a slash already.
    return m_user.userdir + dayFolderName(date) + QLatin1Char('/');
}

QString EntryStore::bodyPath(const QDate &date, int n) const
{
    return dayFolderPath(date) + numbered("diary", n, ".zqd");
}

QString EntryStore::infoPath(const QDate &date, int n) const
{
    return dayFolderPath(date) + numbered("diary", n, ".info");
}

QString EntryStore::attachmentFolderPath(const QDate &date, int n) const
{
    return dayFolderPath(date) + numbered("diary", n, "/");
}

QString EntryStore::videoPath(const QDate &date, int n) const
{
    return dayFolderPath(date) + numbered("video", n, ".avi");
}

// --- counting ---

int EntryStore::countEntriesOfDay(const QDate &date) const
{
    // The first gap ends the count: with diary0, diary1 and diary3 present the result is 2, which
    // is also the number addEntry tries first. Only bodies count; an information file without one
    // does not.
    const QString folder = dayFolderPath(date);
    int n = 0;
    while (QFileInfo(folder + numbered("diary", n, ".zqd")).isFile())
        ++n;
    return n;
}

bool EntryStore::dayFolderExists(const QDate &date) const
{
    return date.isValid() && QFileInfo(dayFolderPath(date)).isDir();
}

int EntryStore::countDayFolders() const
{
    // QDir takes an empty path as the current directory, whose folders would be counted instead.
    if (m_user.userdir.isEmpty())
        return 0;
    // Every subfolder counts, whether or not its name is that of a day.
    return int(QDir(m_user.userdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// --- reading ---

EntryReadResult EntryStore::readEntryInfo(const QDate &date, int n) const
{
    EntryReadResult r;
    QByteArray encrypted;
    // A missing file is told apart from one that cannot be read, because openEntry's caller resets
    // to an empty page only for NotFound.
    switch (entryfs::readFileIfPresent(infoPath(date, n), &encrypted, &r.error)) {
    case entryfs::FileRead::Ok:
        break;
    case entryfs::FileRead::NotAFile:
        r.status = EntryStatus::NotFound;
        return r;
    case entryfs::FileRead::Failed:
        r.status = EntryStatus::Failed;
        return r;
    }
    if (!entryfs::decryptInPlace(encrypted)) {
        r.status = EntryStatus::Failed;
        return r;
    }
    // The decrypted file holds the password and the answer.
    QString text = CodePage::decode(encrypted);
    wipe(encrypted);
    r.info = parseEntryInfo(text, dayFolderName(date));
    wipe(text);
    r.status = EntryStatus::Ok;
    return r;
}

// The order matters: a caller that confirms one check and tries again gets the next one that
// fails, so up to three rounds are possible. The digests cover the encrypted bytes, so the body
// must be passed in before it is decrypted.
PasswordReason EntryStore::checkEntry(const EntryInfo &info, const QByteArray &encryptedBody,
                                      bool bodyExists, const EntryAccess &access) const
{
    if (!access.ownerConfirmed && info.usrname != m_user.username)
        return PasswordReason::Owner;
    if (!access.passwordConfirmed && info.usrpw != m_user.userpw)
        return PasswordReason::Password;
    if (!access.digestConfirmed) {
        // A missing body has empty digests, which never equal those of an existing file.
        const QString sha1 = bodyExists ? sha1OfBytes(encryptedBody) : QString();
        const QString md5 = bodyExists ? md5OfBytes(encryptedBody) : QString();
        if (sha1 != info.sha1 || md5 != info.md5)
            return PasswordReason::Digest;
    }
    return PasswordReason::None;
}

EntryReadResult EntryStore::readEntry(const QDate &date, int n, const EntryAccess &access) const
{
    EntryReadResult r = readEntryInfo(date, n);
    if (!r.ok())
        return r;
    QByteArray encrypted;
    // A missing body is no failure yet: it goes through the checks like any other, so owner and
    // password are still asked for first.
    const entryfs::FileRead body
        = entryfs::readFileIfPresent(bodyPath(date, n), &encrypted, &r.error);
    if (body == entryfs::FileRead::Failed) {
        r.status = EntryStatus::Failed;
        return r;
    }
    const bool bodyExists = body == entryfs::FileRead::Ok;
    // The checks run before the body is decrypted, so a refused entry returns its information
    // record but no body.
    r.reason = checkEntry(r.info, encrypted, bodyExists, access);
    if (r.reason != PasswordReason::None) {
        r.status = EntryStatus::NeedsPassword;
        return r;
    }
    // Reached only when the digest check was waived or the stored digests are empty too; otherwise
    // a missing body has already ended as NeedsPassword with reason Digest.
    if (!bodyExists) {
        r.status = EntryStatus::BodyMissing;
        return r;
    }
    // The digests above were taken from these bytes; now they become the plain body.
    if (!entryfs::decryptInPlace(encrypted)) {
        r.status = EntryStatus::Failed;
        return r;
    }
    // The status is still the Ok that readEntryInfo set.
    r.body = std::move(encrypted);
    return r;
}

EntryReadResult EntryStore::loadEntryInto(QTextDocument *doc, int n, const QDate &date,
                                          const EntryAccess &access) const
{
    EntryReadResult r = readEntry(date, n, access);
    if (!r.ok())
        return r;
    // On failure the result keeps info and body, and only the status and error tell that the
    // document could not be filled.
    if (!entrybody::loadInto(doc, r.body, r.info.bg_color, &r.error, &r.bodyLimits))
        r.status = EntryStatus::Failed;
    return r;
}

EntryReadResult EntryStore::openEntry(int n, const QDate &date, QTextDocument *doc,
                                      OpenedDiary &state, const EntryAccess &access) const
{
    EntryReadResult r = loadEntryInto(doc, n, date, access);
    if (!r.ok())
        return r;
    // From here nothing can fail, so the state describes either the previous entry or the new one
    // completely.
    state.openedday = dayFolderName(date);
    state.openeddate = date;
    state.entry = n;
    state.opened = true;
    state.videoFile = videoPath(date, n);
    state.hasVideo = QFileInfo::exists(state.videoFile);
    state.aboutEntry = aboutEntryFrom(r.info);
    state.title = r.info.hasTitleAndTimes() ? r.info.title : QString();
    state.caption = entrymsg::openedEntry() + QLatin1Char(' ') + entryCaption(date, n);
    state.changed = false;
    return r;
}

// --- writing ---

EntryInfo EntryStore::infoForSave(const OpenedDiary &state, int bgColor, int addindex) const
{
    // The digests stay empty here; storeLocked or writeEntryInfo fills them in once the encrypted
    // body is known.
    EntryInfo info;
    info.filever_int = EntryInfo::CurrentGeneration;
    info.filever = QStringLiteral("1.5");
    info.addindex = addindex;
    info.usrname = m_user.username;
    info.usrpw = m_user.userpw;
    info.answer = m_user.answer;
    info.quest = m_user.quest;
    info.comment = QStringLiteral("Lorvenda ZQ - Entry");
    info.title = state.title;
    // The clock is read once, so date and time belong to the same instant even around midnight. A
    // save at 14:05:37 is recorded as 14:05:00.
    const QDateTime t = now();
    // Seconds are not stored; the state keeps what a later read gives back.
    info.lastSaved = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
    // Saving again keeps the first creation time; an entry without a valid one gets the time of
    // this save, so both times are equal.
    info.creationDate = state.aboutEntry.createDateTime.isValid() ? state.aboutEntry.createDateTime
                                                                  : info.lastSaved;
    info.bg_color = bgColor;
    return info;
}

namespace {

QByteArray encryptedInfo(const EntryInfo &info, const QDate &date)
{
    return entryfs::encryptBytes(CodePage::encode(renderEntryInfo(info, dayFolderName(date))));
}

// Puts the previous body back after the information file could not follow the new one.
bool restoreBody(bool hadBody, const QString &backup, const QString &body)
{
    // Without a previous body, going back means removing the new one, so that no body is left
    // without its information file.
    QString ignored;
    return hadBody ? entryfs::renameReplacing(backup, body, &ignored)
                   : entryfs::removeFile(body, &ignored);
}

} // namespace

namespace {

// A name that is there, even as a link that leads nowhere.
bool nameTaken(const QString &path)
{
    // exists() follows links and is false for a dangling one, hence the second test.
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

QString numberTakenText(const QString &body)
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_numbertaken"),
                     QStringLiteral("%1 was created by another program meanwhile; the entry was "
                                    "not stored."))
        .arg(QDir::toNativeSeparators(body));
}

// Tries after the first for a new entry whose number turned out to be taken.
constexpr int kMaxNumberTries = 100;

} // namespace

bool EntryStore::entryPathsStayInside(const QDate &date, int n, QString *reason) const
{
    return entryfs::staysInside(dayFolderPath(date), m_user.userdir, reason)
           && entryfs::staysInside(bodyPath(date, n), m_user.userdir, reason)
           && entryfs::staysInside(infoPath(date, n), m_user.userdir, reason);
}

// On success *n is the number actually used, which for a new entry can be higher than the one
// passed in. The digests in info are overwritten, whatever the caller put there.
bool EntryStore::storeLocked(int *n, const QDate &date, const QByteArray &body, EntryInfo info,
                             bool newEntry, QString *reason) const
{
    // Names to delete when a later step fails. Each is added before the step that may create it,
    // so a half-written file is removed too.
    QStringList leftovers;
    auto failed = [&] {
        QString ignored;
        for (const QString &p : std::as_const(leftovers))
            (void)entryfs::removeFile(p, &ignored);
        return false;
    };
    if (body.size() > RichText::MaxBodyBytes) {
        *reason = entrymsg::bodyTooLarge(); // it could never be read again
        return false;
    }
    if (!entryPathsStayInside(date, *n, reason))
        return false;
    QByteArray encryptedBody = body;
    if (!entryfs::encryptInPlace(encryptedBody)) {
        *reason = QStringLiteral("(the cipher could not be keyed)");
        return false;
    }
    // Taken after encryption, because checkEntry compares them with the bytes as they lie on the
    // disk.
    info.sha1 = sha1OfBytes(encryptedBody);
    info.md5 = md5OfBytes(encryptedBody);

    // 1. Both new files complete under names of their own; the entry on the disk is untouched.
    QString bodyFile = bodyPath(date, *n);
    const QString bodyTmp = entryfs::temporaryPathFor(bodyFile);
    QString infoTmp = entryfs::temporaryPathFor(infoPath(date, *n));
    if (!entryfs::createPrivateFolder(dayFolderPath(date), reason))
        return false;
    // The order is relied on below: the temporary body is at index 0 and the temporary information
    // file at index 1.
    leftovers = {bodyTmp};
    if (!entryfs::writeFileDurably(bodyTmp, encryptedBody, reason))
        return failed();
    leftovers.append(infoTmp);
    if (!entryfs::writeFileDurably(infoTmp, encryptedInfo(info, date), reason))
        return failed();
    // 2. A second name for the previous body, so it can come back if the pair cannot be completed.
    const QString backup = bodyFile + QLatin1String(".bak");
    // A new entry never counts as having a body, even if its number is taken, so it always goes
    // through the rename that does not replace.
    const bool hadBody = !newEntry && QFileInfo(bodyFile).isFile();
    // A backup name from an earlier save is cleared first so that the link finds its name free.
    if (hadBody
        && (!entryfs::removeFile(backup, reason) || !entryfs::linkFile(bodyFile, backup, reason)))
        return failed();
    // 3. Body first, information file last: an interruption in between is detected by the digests.
    // A body that is new never replaces one another writer put there; a new entry takes the next
    // number instead, its waiting information file following it so the login finds the pair.
    if (hadBody) {
        leftovers.append(backup);
        if (!entryfs::renameReplacing(bodyTmp, bodyFile, reason))
            return failed();
    } else {
        // If the count gave 2 but diary2.zqd has appeared since, the rename fails, *n becomes 3
        // and diary3.zqd is tried. With kMaxNumberTries at 100 there are at most 101 attempts.
        for (int tries = 0; !entryfs::renameNoReplace(bodyTmp, bodyFile, reason); ++tries) {
            // The name is free, so the rename failed for another reason and a higher number would
            // not help.
            if (!nameTaken(bodyFile))
                return failed();
            // A save to a given number must not drift to another one, so it gives up at once when
            // a body has appeared there.
            if (!newEntry || tries == kMaxNumberTries) {
                *reason = numberTakenText(bodyFile);
                return failed();
            }
            ++*n;
            bodyFile = bodyPath(date, *n);
            const QString moved = entryfs::temporaryPathFor(infoPath(date, *n));
            if (!entryfs::staysInside(infoPath(date, *n), m_user.userdir, reason)
                || !entryfs::renameReplacingCached(infoTmp, moved, reason))
                return failed();
            // The list must follow the rename, or a later failure would leave the moved file
            // behind.
            leftovers.replace(1, infoTmp = moved);
        }
    }
    if (!entryfs::renameReplacing(infoTmp, infoPath(date, *n), reason)) {
        // If even that fails, the waiting information file lets the next login complete the save.
        if (!restoreBody(hadBody, backup, bodyFile))
            return false;
        // The temporary body no longer exists under its own name, having been renamed to bodyFile;
        // the temporary information file and any backup name remain to be removed.
        leftovers.removeFirst();
        return failed();
    }
    QString ignored; // a backup left behind is removed at the next login
    if (hadBody)
        (void)entryfs::removeFile(backup, &ignored);
    return true;
}

// The number is the function's own copy and newEntry is false, so the entry is stored under
// exactly n or not at all.
bool EntryStore::storeEntryFiles(int n, const QDate &date, const QByteArray &body, EntryInfo info,
                                 QString *error) const
{
    QString reason;
    if (m_user.userdir.isEmpty() || !date.isValid() || n < 0) {
        reason = QStringLiteral("(no user or no valid day)");
    } else {
        AccountWriteLock lock(m_user.userdir);
        if (lock.acquire(&reason) && storeLocked(&n, date, body, std::move(info), false, &reason))
            return true;
    }
    if (error)
        *error = saveFailure(reason);
    return false;
}

// Title, caption and video fields are left alone: the title is the one infoForSave has just
// stored, and the others are set when an entry is opened.
void EntryStore::markSaved(OpenedDiary &state, const QDate &date, int n, const EntryInfo &info)
{
    state.openedday = dayFolderName(date);
    state.openeddate = date;
    state.entry = n;
    state.opened = true;
    state.changed = false;
    state.aboutEntry = aboutEntryFrom(info);
}

bool EntryStore::saveEntry(int n, const QDate &date, const QByteArray &body, int bgColor,
                           int addindex, OpenedDiary &state, QString *error) const
{
    const EntryInfo info = infoForSave(state, bgColor, addindex);
    if (!storeEntryFiles(n, date, body, info, error))
        return false;
    // This info has no digests, since storeEntryFiles filled in its own copy; the state takes its
    // times, already cut to the minute, from it.
    markSaved(state, date, n, info);
    return true;
}

bool EntryStore::saveEntry(int n, const QDate &date, const QTextDocument &doc, int addindex,
                           OpenedDiary &state, QString *error) const
{
    return saveEntry(n, date, entrybody::fromDocument(doc), entrybody::pageColorOf(doc), addindex,
                     state, error);
}

bool EntryStore::addEntry(const QDate &date, const QByteArray &body, int bgColor, int addindex,
                          OpenedDiary &state, QString *error) const
{
    QString reason;
    const EntryInfo info = infoForSave(state, bgColor, addindex);
    if (m_user.userdir.isEmpty() || !date.isValid()) {
        reason = QStringLiteral("(no user or no valid day)");
    } else {
        AccountWriteLock lock(m_user.userdir);
        if (lock.acquire(&reason)) {
            // Counted only once the lock is held, so two writers that both take the lock cannot
            // pick the same number.
            int n = countEntriesOfDay(date);
            if (storeLocked(&n, date, body, info, true, &reason)) {
                // n may have moved up inside storeLocked, so the state takes it from here and not
                // from the count.
                markSaved(state, date, n, info);
                return true;
            }
        }
    }
    if (error)
        *error = saveFailure(reason);
    return false;
}

// The body is not written, so the state keeps its opened and changed flags and its entry number;
// only aboutEntry is renewed.
bool EntryStore::writeEntryInfo(int n, const QDate &date, int bgColor, int addindex,
                                OpenedDiary &state, QString *error) const
{
    EntryInfo info = infoForSave(state, bgColor, addindex);
    const QString infoFile = infoPath(date, n), infoTmp = entryfs::temporaryPathFor(infoFile);
    QString reason, ignored;
    AccountWriteLock lock(m_user.userdir);
    if (!lock.acquire(&reason) || !entryPathsStayInside(date, n, &reason)
        || !entryfs::createPrivateFolder(dayFolderPath(date), &reason)) {
        if (error)
            *error = saveFailure(reason);
        return false;
    }
    // Read from the disk while the lock is held, so that another writer using the lock cannot
    // replace the body between the digests and the rename.
    info.sha1 = sha1OfFile(bodyPath(date, n));
    info.md5 = md5OfFile(bodyPath(date, n));
    if (!entryfs::writeFileDurably(infoTmp, encryptedInfo(info, date), &reason)
        || !entryfs::renameReplacing(infoTmp, infoFile, &reason)) {
        (void)entryfs::removeFile(infoTmp, &ignored);
        if (error)
            *error = saveFailure(reason);
        return false;
    }
    state.aboutEntry = aboutEntryFrom(info);
    return true;
}

// --- listing ---

QString EntryStore::entryCaption(const QDate &date, int n)
{
    return entryCaption(date, n, interfaceLocale());
}

QString EntryStore::entryCaption(const QDate &date, int n, const QLocale &locale)
{
    // Entries are numbered from 0 but shown from 1, so entry 1 appears as the 2nd. Only the date
    // follows the given locale; the ordinal and the word come from the interface texts.
    return locale.toString(date, QLocale::LongFormat) + QLatin1String(", ") + ordinalSuffix(n + 1)
           + QLatin1Char(' ') + entrymsg::entryWord();
}

} // namespace lrvzq
