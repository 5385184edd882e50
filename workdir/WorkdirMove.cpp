/*
 * Moves the working directory by copying, comparing, recording the new place and only then
 * deleting the originals. prepare() must succeed first: it checks the target, locks the accounts
 * and lists the files. start() or runToEnd() then copies file by file, with copyNext() starting a
 * thread and workerDone() leading to the next, until commit() takes over. Up to the record in
 * commit(), a failure or abort leads to rollBack(), which leaves the originals in place. Both ways
 * finish in end(), which releases the locks and emits finished().
 */
#include "workdir/WorkdirMove.h"

#include "entries/AccountWriteLock.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace lrvzq::workdir {

namespace {
const QString kSection = QStringLiteral("dialog_moveworkingdir");

// These folders are no accounts: they are neither counted nor locked, but their files move with
// the rest.
bool isDataFolder(const QString &name)
{
    return name == QLatin1String("dBooks") || name == QLatin1String("lang");
}

// Takes each other folder directly below workingdir as an account, hidden ones included.
QStringList accountFolders(const QString &workingdir)
{
    QStringList result;
    const QStringList subdirs
        = QDir(workingdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : subdirs) {
        if (!isDataFolder(name))
            result.append(name);
    }
    return result;
}

// Makes the path absolute and drops dot parts and a trailing slash. Links stay unresolved and the
// path need not exist.
QString clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The real path of path, also when its last parts do not exist yet.
QString realPath(const QString &path)
{
    QString existing = clean(path);
    QString rest;
    // Cuts missing parts off the end until something exists, collecting them in rest. If /data is
    // a link to /mnt/d, /data/a/b gives rest "b", then "a/b", and finally /mnt/d/a/b.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest = QFileInfo(existing).fileName()
               + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing = QFileInfo(existing).path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    if (rest.isEmpty())
        return base;
    return QDir::cleanPath(base + QLatin1Char('/') + rest);
}

// Compares text, so both paths must be clean. The added slash keeps /data/work2 from counting as
// below /data/work. The root already ends in a slash and needs its own case. A path is not below
// itself.
bool isBelow(const QString &path, const QString &folder)
{
    return folder == QLatin1String("/") ? path != folder
                                        : path.startsWith(folder + QLatin1Char('/'));
}

// Device and inode together identify a file whatever its path. If either path cannot be read, the
// answer is false.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
           && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

// A bind mount or a second name shows the same folder under another real path: compare the
// folder's identity with every existing folder above the other path too.
TargetProblem identityProblem(const QString &oldReal, const QString &targetReal)
{
    // Walks from the target up to the root. Parts that do not exist yet have no identity and are
    // passed over.
    for (QString p = targetReal;; p = QFileInfo(p).path()) {
        if (QFileInfo::exists(p) && sameFile(p, oldReal))
            return p == targetReal ? TargetProblem::Same : TargetProblem::Inside;
        if (p == QLatin1String("/"))
            break;
    }
    // A folder that does not exist cannot contain the old one.
    if (!QFileInfo::exists(targetReal))
        return TargetProblem::None;
    // Starts at the parent, since the first walk has already dealt with the two being the same
    // folder.
    for (QString p = QFileInfo(oldReal).path();; p = QFileInfo(p).path()) {
        if (sameFile(p, targetReal))
            return TargetProblem::Contains;
        if (p == QLatin1String("/"))
            break;
    }
    return TargetProblem::None;
}

// Matches by prefix, so names that merely begin with the lock file's name are left out too.
bool isLockFile(const QString &name)
{
    return name.startsWith(QLatin1String(AccountWriteLock::FileName));
}

// Appends paths relative to root, a folder's files before those of its subfolders. relative is
// empty or ends with a slash. Links are left out, so the recursion cannot run in circles through
// one. An empty folder leaves no entry.
void listFolder(const QDir &root, const QString &relative, QStringList *files)
{
    const QDir dir(root.filePath(relative));
    const QStringList names
        = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        if (!isLockFile(name))
            files->append(relative + name);
    }
    const QStringList subdirs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                  | QDir::System | QDir::NoSymLinks,
                                              QDir::Name);
    for (const QString &sub : subdirs)
        listFolder(root, relative + sub + QLatin1Char('/'), files);
}

// An empty result means the file could not be read; an empty file still has a digest of 32 bytes.
QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}
} // namespace

WorkdirInfo collectInfo(const QString &workingdir)
{
    WorkdirInfo info;
    info.accounts = int(accountFolders(workingdir).size());
    const QStringList files = filesToMove(withSlash(workingdir));
    for (const QString &relative : files) {
        // So "dBooks/x" adds its size and "x" does not, though both would be moved.
        if (relative.contains(QLatin1Char('/'))) // files right in the working directory not counted
            info.totalBytes += QFileInfo(withSlash(workingdir) + relative).size();
    }
    return info;
}

// Divides by 1024 until the value is at most 1024 or the units run out. 1536 gives 1.5 in the
// first unit and 1572864 gives 1.5 in the second. 1024 bytes or fewer give an empty text.
QString sizeText(double bytes)
{
    static const MessageId units[] = {MSG_SIZEKBYTE, MSG_SIZEMB, MSG_SIZEGB, MSG_SIZETB};
    QString text;
    for (const MessageId unit : units) {
        if (bytes <= 1024)
            break;
        bytes /= 1024;
        QString number = QLocale().toString(bytes, 'f', 2);
        const QChar point = QLocale().decimalPoint().front();
        // Trims "1.50" to "1.5" and "10.00" to "10."; the point stops the loop, so the zero of the
        // 10 survives, and the next step removes the point.
        while (number.contains(point) && number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(1);
        text = number + msg(unit);
    }
    return text;
}

// Empty when the system names no folder for application data, so callers must test for that.
QString standardWorkingDir()
{
    const QString appData = specialFolderPath(SpecialFolder::UserAppData);
    return appData.isEmpty() ? QString() : appData + QStringLiteral("/Lorvenda ZQ/");
}

QString portableWorkingDir(const QString &curdir)
{
    return withSlash(curdir) + QStringLiteral("users/");
}

namespace {
// True for the portable and the standard place, which are expressed by having no newpath.ini. The
// comparison is textual: a link leading to one of them counts as another place.
bool needsNoRecord(const QString &curdir, const QString &newDir)
{
    const QString target = withSlash(clean(newDir));
    return target == withSlash(clean(portableWorkingDir(curdir)))
           || (!standardWorkingDir().isEmpty() && target == withSlash(clean(standardWorkingDir())));
}
} // namespace

// Goes from simple tests to costly ones and returns the first problem found. It changes nothing on
// disk.
TargetProblem checkTarget(const QString &workingdir, const QString &target, const QString &curdir)
{
    if (target.trimmed().isEmpty())
        return TargetProblem::Empty;
    const QFileInfo info(target);
    if (info.exists() && !info.isDir())
        return TargetProblem::NotFolder;
    // Both paths are resolved, so a link cannot hide that one folder is the other or lies within
    // it.
    const QString oldReal = realPath(workingdir);
    const QString targetReal = realPath(target);
    if (targetReal == oldReal)
        return TargetProblem::Same;
    if (isBelow(targetReal, oldReal))
        return TargetProblem::Inside;
    if (isBelow(oldReal, targetReal))
        return TargetProblem::Contains;
    const TargetProblem identity = identityProblem(oldReal, targetReal);
    if (identity != TargetProblem::None)
        return identity;
    // newpath.ini lives in the program directory; there is no other place for it.
    const bool changesRecord
        = !needsNoRecord(curdir, target)
          || QFileInfo::exists(withSlash(curdir) + QStringLiteral("newpath.ini"));
    // Creating or removing newpath.ini needs write access to its folder. A move to a default place
    // with no such file present changes nothing there, so a read-only program folder is accepted.
    if (changesRecord && ::access(QFile::encodeName(withSlash(curdir)).constData(), W_OK) != 0)
        return TargetProblem::ProgramDirReadOnly;
    return TargetProblem::None;
}

QString problemText(TargetProblem problem)
{
    switch (problem) {
    case TargetProblem::None:
        return {};
    case TargetProblem::Empty:
        return translate(kSection, QStringLiteral("msg_notarget"),
                         QStringLiteral("Please choose a folder."));
    case TargetProblem::Same:
        return translate(kSection, QStringLiteral("msg_same"),
                         QStringLiteral("This folder is the current working directory."));
    case TargetProblem::Inside:
        return translate(
            kSection, QStringLiteral("msg_inside"),
            QStringLiteral("The new folder lies inside the current working directory."));
    case TargetProblem::Contains:
        return translate(kSection, QStringLiteral("msg_contains"),
                         QStringLiteral("The new folder contains the current working directory."));
    case TargetProblem::NotFolder:
        return translate(kSection, QStringLiteral("msg_notfolder"),
                         QStringLiteral("The new place exists and is not a folder."));
    case TargetProblem::ProgramDirReadOnly:
        return translate(kSection, QStringLiteral("msg_programdirreadonly"),
                         QStringLiteral("The working directory cannot be moved: the new place is "
                                        "recorded in newpath.ini in the program folder, and this "
                                        "installation's program folder is not writable."));
    }
    return {};
}

// The target may not exist yet, so the nearest existing folder above it is asked. 0 also stands
// for an unknown volume.
qint64 freeSpaceFor(const QString &target)
{
    QString p = clean(target);
    while (!QFileInfo::exists(p) && p != QLatin1String("/"))
        p = QFileInfo(p).path();
    const QStorageInfo storage(p);
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

// The paths are relative, so the same list serves for the old and the new folder.
QStringList filesToMove(const QString &oldDir)
{
    QStringList files;
    listFolder(QDir(oldDir), QString(), &files);
    return files;
}

// Makes newDir the recorded place, by removing newpath.ini for a default place and by writing it
// otherwise. error may be null and is set on failure.
bool recordWorkingDir(const QString &curdir, const QString &newDir, QString *error)
{
    const QString path = withSlash(curdir) + QStringLiteral("newpath.ini");
    if (needsNoRecord(curdir, newDir)) {
        // exists() follows links and is false for a broken one, so the link itself is tested too
        // and gets removed.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        QFile file(path);
        if (file.remove())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    return IniFile(path).writeString(QStringLiteral("general"), QStringLiteral("workingDir"),
                                     withSlash(clean(newDir)), error);
}

// Different sizes settle it without reading. An unreadable file equals nothing, not even another
// unreadable one.
bool sameContent(const QString &a, const QString &b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size())
        return false;
    const QByteArray da = digestOf(a);
    return !da.isEmpty() && da == digestOf(b);
}

// ---------------------------------------------------------------------------------------------

WorkdirMove::WorkdirMove(const DirectorySet &dirs, const QString &target, QObject *parent)
    : QObject(parent)
    , m_dirs(dirs)
    , m_old(withSlash(dirs.workingdir))
    , m_new(withSlash(clean(target)))
{
}

WorkdirMove::~WorkdirMove()
{
    // The worker uses m_progress, a member of this object, so it has to end before the members go.
    if (m_worker) {
        m_progress.abortCurrentAction = true;
        m_worker->wait();
    }
}

// On failure no locks are held and error holds the reason, if wanted.
bool WorkdirMove::prepare(QString *error)
{
    const TargetProblem problem = checkTarget(m_old, m_new, m_dirs.curdir);
    if (problem != TargetProblem::None) {
        if (error)
            *error = problemText(problem);
        return false;
    }
    m_locks.clear();
    for (const QString &account : accountFolders(m_old)) {
        auto lock = std::make_unique<AccountWriteLock>(m_old + account);
        if (!lock->acquire(error)) {
            // One account in use stops the whole move, so the locks already taken are given back.
            m_locks.clear();
            return false;
        }
        m_locks.push_back(std::move(lock));
    }
    // Listed while the locks are held. Entry i of m_sources always belongs to entry i of
    // m_targets.
    const QStringList files = filesToMove(m_old);
    m_sources.clear();
    m_targets.clear();
    for (const QString &relative : files) {
        m_sources.append(m_old + relative);
        m_targets.append(m_new + relative);
    }
    return true;
}

// Needs a successful prepare(). With no files to copy, the move runs through commit() and has
// finished when this returns.
void WorkdirMove::start()
{
    m_progress.reset();
    m_result = {};
    m_created.clear();
    m_next = 0;
    m_running = true;
    copyNext();
}

WorkdirMove::Result WorkdirMove::runToEnd()
{
    QEventLoop loop;
    connect(this, &WorkdirMove::finished, &loop, &QEventLoop::quit);
    start();
    // If start() has already finished, the quit came before the loop ran and exec() would wait
    // forever.
    if (m_running)
        loop.exec();
    return m_result;
}

double WorkdirMove::totalPercent() const
{
    if (m_sources.isEmpty())
        return m_result.moved ? 100.0 : 0.0;
    // With 4 files, one done and the second at 50 percent, this is 1.5 of 4, or 37.5. After the
    // last file m_next is 4 while percentFile may still be 100, so the sum is capped at 4.
    const double done
        = qMin(double(m_next) + m_progress.percentFile / 100.0, double(m_sources.size()));
    return done / double(m_sources.size()) * 100.0;
}

// Steps 0 to n-1 come before each file, n before the comparison and n+1 before the record. The
// flag is read after the hook, so a hook can abort the step it is called for.
bool WorkdirMove::runHook(int step)
{
    if (m_stepHook)
        m_stepHook(step);
    return !m_progress.abortCurrentAction;
}

void WorkdirMove::copyNext()
{
    const int n = int(m_sources.size());
    if (m_next >= n) {
        commit();
        return;
    }
    if (!runHook(m_next)) {
        rollBack({});
        return;
    }
    m_progress.finishedCurrentAction = false;
    m_progress.percentFile = 0.0;
    auto *worker = new copythread(m_progress, this);
    worker->source = {m_sources.at(m_next)};
    worker->target = {m_targets.at(m_next)};
    worker->insideFolder = m_new;
    connect(worker, &QThread::finished, this, &WorkdirMove::workerDone);
    // Set before the thread starts, so that workerDone() and the destructor find it.
    m_worker = worker;
    worker->start();
}

void WorkdirMove::workerDone()
{
    copythread *worker = m_worker;
    m_worker = nullptr;
    if (!worker)
        return;
    worker->wait();
    // Collected before the abort test, so rollBack() also removes what an interrupted copy
    // created.
    m_created.append(worker->createdFiles());
    worker->deleteLater();
    if (m_progress.abortCurrentAction) {
        // An empty message stands for a stop by the user, a filled one for a copy error.
        rollBack(m_progress.failed ? m_progress.errorText() : QString());
        return;
    }
    ++m_next;
    copyNext();
}

void WorkdirMove::commit()
{
    const int n = int(m_sources.size());
    if (!runHook(n)) {
        rollBack({});
        return;
    }
    // Compares each pair before anything is recorded or deleted, so one bad copy still lets the
    // whole move be undone.
    for (int i = 0; i < n; ++i) {
        // A source that vanished before its turn was skipped and has no copy to compare.
        if (QFileInfo::exists(m_sources.at(i)) && !sameContent(m_sources.at(i), m_targets.at(i))) {
            rollBack(translate(kSection, QStringLiteral("msg_verifyfailed"),
                               QStringLiteral("The copy of %1 differs from the original."))
                         .arg(QDir::toNativeSeparators(m_sources.at(i))));
            return;
        }
    }
    // The last point at which an abort is heeded.
    if (!runHook(n + 1)) {
        rollBack({});
        return;
    }
    QString error;
    // This is the switch to the new place; if it fails, the originals are still complete.
    if (!recordWorkingDir(m_dirs.curdir, m_new, &error)) {
        rollBack(translate(kSection, QStringLiteral("msg_newpathfailed"),
                           QStringLiteral("The new place could not be recorded in %1: %2 The "
                                          "working directory stays where it was."))
                     .arg(QDir::toNativeSeparators(withSlash(m_dirs.curdir)
                                                   + QStringLiteral("newpath.ini")),
                          error));
        return;
    }
    // From here on the new place is in use: an abort no longer undoes anything.
    m_result.moved = true;
    m_result.filesCopied = n;
    for (int i = 0; i < n; ++i) {
        const QString &source = m_sources.at(i);
        if (!QFileInfo::exists(source))
            continue;
        // Compared again right before deletion, as a source may have changed since the first
        // comparison. One that differs or cannot be removed is kept and reported.
        if (!sameContent(source, m_targets.at(i)) || !QFile::remove(source))
            m_result.keptSources.append(source);
    }
    m_locks.clear(); // removes the lock files, so the account folders can go
    removeEmptyFolders(m_old);
    end();
}

void WorkdirMove::rollBack(const QString &message)
{
    // Deletes the newest first and touches just the files listed as created by this move.
    for (auto it = m_created.crbegin(); it != m_created.crend(); ++it)
        QFile::remove(*it);
    removeEmptyFolders(m_new);
    m_result.moved = false;
    // Without a message the result counts as an abort and gets the standard text for it.
    m_result.aborted = message.isEmpty();
    m_result.message = message.isEmpty() ? msg(MSG_COPYINGHASBEENABORTED) : message;
    end();
}

void WorkdirMove::end()
{
    // Locks and m_running are cleared before finished() is emitted, so a slot can already open the
    // accounts.
    m_locks.clear();
    m_running = false;
    // A move that failed keeps the percentage it had reached.
    m_progress.percentTotal = m_result.moved ? 100.0 : m_progress.percentTotal.load();
    m_progress.finishedCurrentAction = true;
    emit finished();
}

} // namespace lrvzq::workdir
