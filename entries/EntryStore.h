#pragma once

#include "accounts/LoggedInUser.h"
#include "entries/DayFolder.h"
#include "entries/EntryTypes.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <functional>
#include <memory>

class QTextDocument;

namespace lrvzq {

class AccountWriteLock;

// The encrypted entries of one user: per day a folder userdir + "m.d.yyyy/" with the body
// "diary" + n + ".zqd" and the information file "diary" + n + ".info", both encrypted whole with
// the fixed cipher, in memory (no plain text ever reaches the disk).
//
// Saving is crash-safe: both new files are written completely under temporary names of their own
// ("diaryN.<random>.zqd.tmp", "diaryN.<random>.info.tmp"), flushed, and only then renamed over the
// old ones, body first, information file last. If the process dies between the two renames the new
// body sits beside the old information file; the digest check then refuses the pair, and the next
// cleanUpAfterCrash() completes the save from the waiting information file (whose digests match
// the new body). A failure inside the process puts the previous body back.
//
// Every operation that changes the files holds the account's write lock (AccountWriteLock), and
// none writes through a link that leads out of userdir: such a day folder or entry file is refused.
class EntryStore
{
public:
    using Progress = std::function<void(int position, int maximum)>;

    explicit EntryStore(const LoggedInUser &user = {});
    void setUser(const LoggedInUser &user) { m_user = user; }
    const LoggedInUser &user() const { return m_user; }
    // The clock of the saved times (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // --- paths ---
    QString dayFolderPath(const QDate &date) const; // ends in "/"
    QString bodyPath(const QDate &date, int n) const;
    QString infoPath(const QDate &date, int n) const;
    QString attachmentFolderPath(const QDate &date, int n) const; // ends in "/"
    QString videoPath(const QDate &date, int n) const;

    // --- counting ---
    // Length of the unbroken run diary0.zqd, diary1.zqd, ... (0 when diary0.zqd is missing).
    int countEntriesOfDay(const QDate &date) const;
    bool dayFolderExists(const QDate &date) const;
    int countDayFolders() const;

    // --- reading ---
    // Decrypts and parses the information file. NotFound when it is missing, Failed when
    // unreadable.
    EntryReadResult readEntryInfo(const QDate &date, int n) const;
    // The first check the entry fails for the logged-in user, given the ones already passed:
    // owner, then password, then the digests of the body bytes (empty for a missing body).
    PasswordReason checkEntry(const EntryInfo &info, const QByteArray &encryptedBody,
                              bool bodyExists, const EntryAccess &access) const;
    // Reads the information file, runs the checks and decrypts the body.
    EntryReadResult readEntry(const QDate &date, int n, const EntryAccess &access = {}) const;
    // readEntry, then the body into doc (its previous content is replaced) with the page colour.
    // The current-entry state is not touched. On Ok, result.info carries title and times
    // (generation 3 and above; see aboutEntryFrom).
    EntryReadResult loadEntryInto(QTextDocument *doc, int n, const QDate &date,
                                  const EntryAccess &access = {}) const;
    // loadEntryInto, then on Ok the current-entry state (openedday, openeddate, entry, opened,
    // videoFile, hasVideo, aboutEntry, title, caption "Opened entry: ...", changed = false). On
    // NotFound the caller resets to an empty page.
    EntryReadResult openEntry(int n, const QDate &date, QTextDocument *doc, OpenedDiary &state,
                              const EntryAccess &access = {}) const;

    // The plain text of many entries, read with every check and never prompting (like a silent
    // loadEntryInto); the work is spread over threads (0 = one per core). Results in the given
    // order.
    QList<EntryText> readPlainTexts(const diaryResults &entries, int threads = 0) const;

    // --- writing ---
    // The storing steps of a save: day folder, body, information file (from the logged-in user,
    // state.title, state.aboutEntry.createDateTime, bgColor and addindex). On success the state
    // becomes the stored entry (opened, not changed, aboutEntry of generation 5). On failure the
    // previous version stays as it was, the state is not touched, and error holds MSG_SAVEFAILED
    // with the reason.
    [[nodiscard]] bool saveEntry(int n, const QDate &date, const QByteArray &body, int bgColor,
                                 int addindex, OpenedDiary &state, QString *error = nullptr) const;
    // The same with the body and page colour taken from a document.
    [[nodiscard]] bool saveEntry(int n, const QDate &date, const QTextDocument &doc, int addindex,
                                 OpenedDiary &state, QString *error = nullptr) const;
    // A new entry of the day with the next free number, taken while the account is locked and with
    // a rename that never replaces an entry another program wrote meanwhile. On success state.entry
    // holds the number; otherwise as saveEntry.
    [[nodiscard]] bool addEntry(const QDate &date, const QByteArray &body, int bgColor,
                                int addindex, OpenedDiary &state, QString *error = nullptr) const;
    // Only the information file, with the digests of the body file on the disk.
    [[nodiscard]] bool writeEntryInfo(int n, const QDate &date, int bgColor, int addindex,
                                      OpenedDiary &state, QString *error = nullptr) const;
    // Body and information file exactly as given (the importers' generations 2 and 3 and the
    // tools); sha1 and md5 are filled in from the body. Same crash-safe steps as saveEntry.
    [[nodiscard]] bool storeEntryFiles(int n, const QDate &date, const QByteArray &body,
                                       EntryInfo info, QString *error = nullptr) const;

    // --- deleting ---
    // Deletes entry n and renumbers the later entries of the day. Every step is checked; on the
    // first failure the steps done are undone, so the day keeps all its entries under their old
    // numbers. Never renames over an existing file. Video files stay where they are.
    DeleteResult deleteEntry(int n, const QDate &date) const;

    // --- listing ---
    // All entries of the user: captions sorted by day (entries of a day in number order); results
    // in the order found (see resultsInCaptionOrder).
    void listAllEntries(QStringList *captions, diaryResults *results) const;
    // "long date, 2nd entry" for entry n (from 0).
    static QString entryCaption(const QDate &date, int n);
    // The same with the date in locale: for worker threads, which must not look up the interface
    // locale themselves (the language state belongs to the thread that loads the language).
    static QString entryCaption(const QDate &date, int n, const QLocale &locale);

    // --- maintenance ---
    // Run at login: finishes or discards what an interrupted save, delete or change of the secrets
    // (see EntrySecretsUpdate) left in the day folders and removes stale "diary*.tmp" files (plain
    // text left by older versions included). Returns the number of files handled.
    int cleanUpAfterCrash(QString *report = nullptr) const;

private:
    LoggedInUser m_user;
    std::function<QDateTime()> m_clock;

    QDateTime now() const;
    EntryInfo infoForSave(const OpenedDiary &state, int bgColor, int addindex) const;
    // False (reason names it) when the day folder or a file of entry n is a link out of userdir.
    bool entryPathsStayInside(const QDate &date, int n, QString *reason) const;
    // The steps of a save, with the account's write lock held; newEntry moves *n up while taken.
    bool storeLocked(int *n, const QDate &date, const QByteArray &body, EntryInfo info,
                     bool newEntry, QString *reason) const;
    static void markSaved(OpenedDiary &state, const QDate &date, int n, const EntryInfo &info);
};

// Joins the listing's results to the caption order: for each caption the first result with it.
diaryResults resultsInCaptionOrder(const QStringList &captions, const diaryResults &results);

// A new password, or a new question and answer, in the information file of every entry the user
// owns (entries of other users stay untouched; bodies and digests do not change). It runs in steps
// around the account's own write, so that an interruption anywhere leaves every entry readable with
// the old or the new secrets and the next login finishes or undoes the rest:
//   prepare(): each new information file is written beside the old one as "diaryN.info.new", and
//              all of them are flushed to the disk together;
//   the caller stores the new secrets in the account: from then on the new files are the valid
//   ones; commit():  each is renamed into place, and the renames are flushed together.
// discard() removes the new files instead. The account's write lock is held from prepare() until
// commit() or discard(), around the caller's write of the account. After a crash,
// cleanUpAfterCrash() at the next login puts a waiting "diaryN.info.new" into place when it carries
// the secrets of the user who logged in, and removes it otherwise.
class EntrySecretsUpdate
{
public:
    ~EntrySecretsUpdate();
    EntrySecretsUpdate(EntrySecretsUpdate &&) noexcept;
    EntrySecretsUpdate &operator=(EntrySecretsUpdate &&) noexcept;

    static EntrySecretsUpdate password(const EntryStore &store, const QString &newPassword);
    static EntrySecretsUpdate question(const EntryStore &store, const QString &question,
                                       const QString &answer);

    // Writes the new files, reporting after each listed entry (done, total). False when a file
    // could not be written or the new files could not be flushed (error lists why): then the change
    // must not go on; discard() removes what was written.
    [[nodiscard]] bool prepare(const EntryStore::Progress &progress = {}, QString *error = nullptr);
    // Renames the prepared files into place. False when a rename or a flush failed (error lists
    // them); the files still waiting go into place at the next login.
    [[nodiscard]] bool commit(QString *error = nullptr);
    void discard();

    int preparedCount() const { return int(m_prepared.size()); }

private:
    EntrySecretsUpdate(const EntryStore &store, QList<QPair<QString, QString>> values);
    EntryStore m_store;
    QList<QPair<QString, QString>> m_values;
    QStringList m_prepared; // information files with a waiting ".new"
    QStringList m_failures;
    std::unique_ptr<AccountWriteLock> m_lock;
};

} // namespace lrvzq
