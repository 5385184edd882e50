// Rewriting every entry's information file after an account change, and the clean-up at login.
#include "entries/EntryStore.h"

#include "crypto/Digests.h"
#include "entries/AccountWriteLock.h"
#include "entries/EntryFileOps.h"
#include "entries/EntryInfo.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace lrvzq {

namespace {

const QLatin1String kWaitingSuffix(".new"); // four characters, see settleLeftovers

enum class Prepared { Written, NothingToDo, Failed };

// Writes the changed copy of one information file as path + ".new", only when the user owns it and
// it does not carry the new values already.
Prepared prepareInfo(const QString &path, const QString &section, const QString &owner,
                     const QList<QPair<QString, QString>> &values, QString *error)
{
    QByteArray encrypted;
    if (!entryfs::readWholeFile(path, &encrypted, error))
        return Prepared::Failed;
    QStringList lines = IniFile::splitLines(CodePage::decode(entryfs::decryptBytes(encrypted)));
    bool found = false;
    const QString usrname = IniFile::lookup(lines, section, QStringLiteral("usrname"), &found);
    if (!found || usrname != owner)
        return Prepared::NothingToDo; // another user's entry (or one without an owner) stays as it
                                      // is
    const QStringList before = lines;
    for (const auto &[key, value] : values)
        setInfoText(lines, section, key, value);
    if (lines == before)
        return Prepared::NothingToDo;
    const QByteArray out = entryfs::encryptBytes(CodePage::encode(IniFile::join(lines)));
    const QString waiting = path + kWaitingSuffix;
    // The name is fixed so the login can find it; what an earlier change left there goes first.
    const QFileInfo left(waiting);
    if ((left.exists() || left.isSymLink()) && !entryfs::removeFile(waiting, error))
        return Prepared::Failed;
    if (out.isEmpty() || !entryfs::writeFileCached(waiting, out, error)) {
        QString ignored;
        (void)entryfs::removeFile(waiting, &ignored);
        return Prepared::Failed;
    }
    return Prepared::Written;
}

} // namespace

EntrySecretsUpdate::EntrySecretsUpdate(const EntryStore &store,
                                       QList<QPair<QString, QString>> values)
    : m_store(store)
    , m_values(std::move(values))
{
}

EntrySecretsUpdate::~EntrySecretsUpdate() = default;
EntrySecretsUpdate::EntrySecretsUpdate(EntrySecretsUpdate &&) noexcept = default;
EntrySecretsUpdate &EntrySecretsUpdate::operator=(EntrySecretsUpdate &&) noexcept = default;

EntrySecretsUpdate EntrySecretsUpdate::password(const EntryStore &store, const QString &newPassword)
{
    return EntrySecretsUpdate(store, {{QStringLiteral("usrpw"), newPassword}});
}

EntrySecretsUpdate EntrySecretsUpdate::question(const EntryStore &store, const QString &question,
                                                const QString &answer)
{
    return EntrySecretsUpdate(
        store, {{QStringLiteral("quest"), question}, {QStringLiteral("answer"), answer}});
}

bool EntrySecretsUpdate::prepare(const EntryStore::Progress &progress, QString *error)
{
    m_prepared.clear();
    m_failures.clear();
    const QString userdir = m_store.user().userdir;
    if (!m_lock)
        m_lock = std::make_unique<AccountWriteLock>(userdir);
    QString reason;
    if (!m_lock->acquire(&reason)) {
        if (error)
            *error = reason;
        return false;
    }
    diaryResults all;
    m_store.listAllEntries(nullptr, &all);
    const int total = int(all.size());
    for (int i = 0; i < total; ++i) {
        const QString path = m_store.infoPath(all[i].datum, all[i].entry);
        if (!entryfs::staysInside(m_store.dayFolderPath(all[i].datum), userdir, &reason)
            || !entryfs::staysInside(path, userdir, &reason)) {
            if (!m_failures.contains(reason))
                m_failures.append(reason);
            continue;
        }
        switch (prepareInfo(path, dayFolderName(all[i].datum), m_store.user().username, m_values,
                            &reason)) {
        case Prepared::Written:
            m_prepared.append(path);
            break;
        case Prepared::Failed:
            m_failures.append(reason);
            break;
        case Prepared::NothingToDo:
            break;
        }
        if (progress)
            progress(i + 1, total);
    }
    if (!m_prepared.isEmpty() && !entryfs::syncFileSystem(userdir, &reason))
        m_failures.append(reason);
    if (error)
        *error = m_failures.join(QLatin1Char('\n'));
    return m_failures.isEmpty();
}

bool EntrySecretsUpdate::commit(QString *error)
{
    QStringList problems;
    if (!m_prepared.isEmpty()) {
        const QString userdir = m_store.user().userdir;
        QString reason;
        // The account's new secrets reach the disk before any entry changes; should that fail, the
        // new files wait for the next login, which decides by what the account holds.
        if (!entryfs::syncFileSystem(userdir, &reason)) {
            problems.append(reason);
        } else {
            for (const QString &path : std::as_const(m_prepared)) {
                if (!entryfs::renameReplacingCached(path + kWaitingSuffix, path, &reason))
                    problems.append(reason);
            }
            if (!entryfs::syncFileSystem(userdir, &reason))
                problems.append(reason);
        }
        m_prepared.clear();
    }
    m_lock.reset();
    if (error)
        *error = problems.join(QLatin1Char('\n'));
    return problems.isEmpty();
}

void EntrySecretsUpdate::discard()
{
    QString ignored;
    for (const QString &path : std::as_const(m_prepared))
        (void)entryfs::removeFile(path + kWaitingSuffix, &ignored);
    m_prepared.clear();
    m_lock.reset();
}

// --- clean-up after a crash ---

namespace {

struct InfoDigests
{
    QString sha1, md5;
};

EntryInfo infoOf(const QString &infoFile, const QString &section)
{
    QByteArray encrypted;
    QString ignored;
    if (!entryfs::readWholeFile(infoFile, &encrypted, &ignored))
        return {};
    return parseEntryInfo(CodePage::decode(entryfs::decryptBytes(encrypted)), section);
}

InfoDigests digestsOf(const QString &infoFile, const QString &section)
{
    const EntryInfo info = infoOf(infoFile, section);
    return {info.sha1, info.md5};
}

bool matchesBody(const InfoDigests &d, const QString &bodyFile)
{
    return !d.sha1.isEmpty() && d.sha1 == sha1OfFile(bodyFile) && d.md5 == md5OfFile(bodyFile);
}

// A save interrupted between its two renames: the waiting information file belongs to the new body.
int finishInterruptedSaves(const QDir &day, const QString &section, QStringList *report)
{
    int handled = 0;
    // "diaryN.<random>.info.tmp", or "diaryN.info.tmp" as older versions named it.
    static const QRegularExpression waiting(
        QStringLiteral("^diary(\\d+)(?:\\.[0-9a-z]+)?\\.info\\.tmp$"));
    for (const QString &name : day.entryList({QStringLiteral("diary*.info.tmp")}, QDir::Files)) {
        const auto m = waiting.match(name);
        if (!m.hasMatch() || QFileInfo(day.filePath(name)).isSymLink())
            continue;
        const QString stem = day.filePath(QStringLiteral("diary") + m.captured(1));
        const QString body = stem + QLatin1String(".zqd");
        QString ignored;
        if (matchesBody(digestsOf(day.filePath(name), section), body)
            && !matchesBody(digestsOf(stem + QLatin1String(".info"), section), body)
            && entryfs::renameReplacing(day.filePath(name), stem + QLatin1String(".info"),
                                        &ignored)) {
            report->append(QStringLiteral("completed the interrupted save of %1").arg(stem));
            ++handled;
        }
    }
    return handled;
}

// A waiting file of a secrets change belongs in place when the change got past the account's write:
// then every secret it changes is the one the user logged in with. It must differ from the file it
// replaces in the secrets only, and belong to the user.
bool carriesAccountSecrets(const EntryInfo &waiting, const EntryInfo &current,
                           const LoggedInUser &user)
{
    if (waiting.usrname != user.username || current.usrname != user.username
        || waiting.sha1.isEmpty() || waiting.sha1 != current.sha1 || waiting.md5 != current.md5)
        return false;
    // Per secret: the waiting file's, the current file's and the one held.
    const QString *secrets[][3] = {{&waiting.usrpw, &current.usrpw, &user.userpw},
                                   {&waiting.quest, &current.quest, &user.quest},
                                   {&waiting.answer, &current.answer, &user.answer}};
    bool changes = false;
    for (const auto &[inWaiting, inCurrent, held] : secrets) {
        if (*inWaiting == *inCurrent)
            continue;
        if (*inWaiting != *held)
            return false;
        changes = true;
    }
    return changes;
}

// Each leftover named by pattern either replaces the file it was made for (its name without the
// last four characters) when keep says so, or is removed.
int settleLeftovers(const QDir &day, const QString &pattern,
                    const std::function<bool(const QString &leftover, const QString &target)> &keep,
                    const char *kept, QStringList *report)
{
    int handled = 0;
    for (const QString &name : day.entryList({pattern}, QDir::Files | QDir::System)) {
        const QString leftover = day.filePath(name);
        const QString target = leftover.chopped(4);
        QString ignored;
        // Only a plain file is put in place of an entry's file, never a link.
        const QFileInfo fi(leftover);
        if (fi.isFile() && !fi.isSymLink() && keep(leftover, target)
            && entryfs::renameReplacing(leftover, target, &ignored))
            report->append(QLatin1String(kept).arg(target));
        else if (entryfs::removeFile(leftover, &ignored))
            report->append(QStringLiteral("removed %1").arg(leftover));
        ++handled;
    }
    return handled;
}

int finishInterruptedSecretChanges(const QDir &day, const QString &section,
                                   const LoggedInUser &user, QStringList *report)
{
    return settleLeftovers(
        day, QStringLiteral("diary*.info.new"),
        [&](const QString &waiting, const QString &target) {
            return carriesAccountSecrets(infoOf(waiting, section), infoOf(target, section), user);
        },
        "completed the interrupted change of %1", report);
}

// A previous body kept while a save completed; put back only when it is the one that still fits.
int restoreOrDropBackups(const QDir &day, const QString &section, QStringList *report)
{
    return settleLeftovers(
        day, QStringLiteral("diary*.zqd.bak"),
        [&](const QString &backup, const QString &body) {
            const InfoDigests d = digestsOf(body.chopped(4) + QLatin1String(".info"), section);
            return !matchesBody(d, body) && matchesBody(d, backup);
        },
        "restored the previous body of %1", report);
}

QString numberedName(int n, const char *suffix)
{
    return QStringLiteral("diary%1%2").arg(n).arg(QLatin1String(suffix));
}

QList<int> numbersOf(const QDir &day, const QString &pattern, const QRegularExpression &re)
{
    QList<int> numbers;
    for (const QString &name :
         day.entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto m = re.match(name);
        if (m.hasMatch())
            numbers.append(m.captured(1).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Entry n was only partly set aside (its body still counts): the delete never happened.
void putBackSetAside(const QDir &day, int n, QStringList *report)
{
    QString ignored;
    for (const char *suffix : {".info", ""}) {
        const QString aside = day.filePath(numberedName(n, suffix) + QLatin1String(".del"));
        if (QFileInfo::exists(aside)
            && entryfs::renameNoReplace(aside, day.filePath(numberedName(n, suffix)), &ignored))
            report->append(QStringLiteral("put back %1").arg(aside));
    }
}

// Moves the entries above a missing number down, so no entry stays hidden behind the gap.
void closeGaps(const QDir &day, QStringList *report)
{
    static const QRegularExpression bodyName(QStringLiteral("^diary(\\d+)\\.zqd$"));
    const QList<int> numbers = numbersOf(day, QStringLiteral("diary*.zqd"), bodyName);
    QString ignored;
    for (int target = 0; target < numbers.size(); ++target) {
        const int from = numbers[target];
        if (from == target)
            continue;
        // Information file first, body last, as the delete itself moves them.
        for (const char *suffix : {".info", "", ".zqd"}) {
            const QString a = day.filePath(numberedName(from, suffix));
            if (QFileInfo::exists(a))
                (void)entryfs::renameNoReplace(a, day.filePath(numberedName(target, suffix)),
                                               &ignored);
        }
        report->append(QStringLiteral("renumbered entry %1 to %2 in %3")
                           .arg(from)
                           .arg(target)
                           .arg(day.path()));
    }
}

// What an interrupted delete left: entries whose body was set aside are gone, so the later ones
// move down; entries only partly set aside come back. Then the set-aside files are removed.
int finishInterruptedDeletes(const QDir &day, QStringList *report)
{
    static const QRegularExpression asideName(
        QStringLiteral("^diary(\\d+)(\\.info|\\.zqd)?\\.del$"));
    const QList<int> aside = numbersOf(day, QStringLiteral("diary*.del"), asideName);
    if (aside.isEmpty())
        return 0;
    bool bodyRemoved = false;
    for (int n : aside) {
        if (QFileInfo::exists(day.filePath(numberedName(n, ".zqd.del"))))
            bodyRemoved = true;
        else
            putBackSetAside(day, n, report);
    }
    if (bodyRemoved)
        closeGaps(day, report);
    int handled = 0;
    QString ignored;
    const QDir::Filters everything = QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : day.entryList({QStringLiteral("diary*.del")}, everything)) {
        const QString path = day.filePath(name);
        const QFileInfo fi(path);
        // A link is removed itself; what it points to is never emptied.
        const bool ok = fi.isDir() && !fi.isSymLink() ? entryfs::removeTree(path, &ignored)
                                                      : entryfs::removeFile(path, &ignored);
        if (ok) {
            report->append(QStringLiteral("removed %1").arg(path));
            ++handled;
        }
    }
    return handled;
}

int removeStaleTemporaries(const QDir &day, QStringList *report)
{
    int handled = 0;
    // QDir::System lists links that lead nowhere, too.
    for (const QString &name :
         day.entryList({QStringLiteral("diary*.tmp")}, QDir::Files | QDir::System)) {
        QString ignored;
        if (entryfs::removeFile(day.filePath(name), &ignored)) {
            report->append(QStringLiteral("removed %1").arg(day.filePath(name)));
            ++handled;
        }
    }
    return handled;
}

} // namespace

int EntryStore::cleanUpAfterCrash(QString *report) const
{
    QStringList lines;
    int handled = 0;
    AccountWriteLock lock(m_user.userdir);
    QString reason;
    const bool locked = !m_user.userdir.isEmpty() && lock.acquire(&reason);
    if (!reason.isEmpty())
        lines.append(reason); // another writer is busy: the next login cleans up
    if (locked) {
        const QDir userDir(m_user.userdir);
        for (const QString &folder : userDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!parseDayFolderName(folder).isValid())
                continue;
            if (!entryfs::staysInside(userDir.filePath(folder), m_user.userdir, &reason)) {
                lines.append(reason);
                continue;
            }
            const QDir day(userDir.filePath(folder));
            handled += finishInterruptedSecretChanges(day, folder, m_user, &lines);
            handled += finishInterruptedSaves(day, folder, &lines);
            handled += restoreOrDropBackups(day, folder, &lines);
            handled += removeStaleTemporaries(day, &lines);
            handled += finishInterruptedDeletes(day, &lines);
        }
    }
    if (report)
        *report = lines.join(QLatin1Char('\n'));
    return handled;
}

} // namespace lrvzq
