/*
 * Copies files on a worker thread and reports through a shared CopyProgress. run walks the two
 * lists, copyOne takes one file through the checks, a temporary file and the final rename, and
 * copyBlocks moves the bytes while it watches the abort and pause flags. Errors go through stop,
 * which turns them into an abort, so a failure and a user's abort end in the same cleanup. The
 * lists and folders must be set before the thread starts, as they are read without a lock.
 */
#include "attachments/copythread.h"

#include "entries/EntryFileOps.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <unistd.h>

namespace lrvzq {

// Has to run before the thread starts: a finishedCurrentAction left over from an earlier copy
// would end the wait at once. The two setters take the lock themselves, and it is not recursive,
// so reset must not hold it.
void CopyProgress::reset()
{
    abortCurrentAction = false;
    finishedCurrentAction = false;
    PausedCurrentAction = false;
    percentFile = 0.0;
    percentTotal = 0.0;
    failed = false;
    filesDone = 0;
    setCurFileName({});
    setErrorText({});
}

QString CopyProgress::curFileName() const
{
    QMutexLocker lock(&m_lock);
    return m_curFileName;
}

void CopyProgress::setCurFileName(const QString &name)
{
    QMutexLocker lock(&m_lock);
    m_curFileName = name;
}

QString CopyProgress::errorText() const
{
    QMutexLocker lock(&m_lock);
    return m_errorText;
}

void CopyProgress::setErrorText(const QString &text)
{
    QMutexLocker lock(&m_lock);
    m_errorText = text;
}

copythread::copythread(CopyProgress &progress, QObject *parent)
    : QThread(parent)
    , m_progress(progress)
{
}

QStringList copythread::createdFiles() const
{
    QMutexLocker lock(&m_createdLock);
    return m_filesCopied;
}

void copythread::run()
{
    const qsizetype count = qMin(source.size(), target.size());
    bool stopped = false;
    for (qsizetype i = 0; i < count && !stopped; ++i) {
        if (m_progress.abortCurrentAction) {
            stopped = true;
            break;
        }
        m_progress.percentTotal = double(i) / double(count) * 100.0;
        if (!copyOne(source.at(i), target.at(i)))
            stopped = true;
        else
            ++m_progress.filesDone;
    }
    // An abort that comes during the last block leaves stopped false, so the flag is tested once
    // more.
    if (stopped || m_progress.abortCurrentAction)
        cleanUpAfterAbort();
    else
        m_progress.percentTotal = 100.0;
    // Last touch of the shared fields: the waiting side may free them once it sees this.
    m_progress.finishedCurrentAction = true;
}

// Returns false every time, so a caller can report and fail in one statement. The text is stored
// before the flags, so whoever sees failed finds it there.
bool copythread::stop(const QString &error)
{
    m_progress.setErrorText(error);
    m_progress.failed = true;
    m_progress.abortCurrentAction = true;
    return false;
}

bool copythread::targetStaysInside(const QString &to, QString *error) const
{
    const QString target = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    if (insideFolder.isEmpty())
        return entryfs::isNoLink(target, error)
               && entryfs::isNoLink(QFileInfo(target).path(), error);
    const QString root = QDir::cleanPath(QFileInfo(insideFolder).absoluteFilePath());
    // Climbs from the target to just below root: with root /a/u and target /a/u/day/f.txt it
    // checks f.txt, then day.
    for (QString p = target; p.startsWith(root + QLatin1Char('/')); p = QFileInfo(p).path()) {
        if (!entryfs::staysInside(p, root, error))
            return false;
    }
    return true;
}

bool copythread::copyOne(const QString &from, const QString &to)
{
    QFile in(from);
    if (!QFileInfo(from).isFile())
        return true; // a source that vanished is skipped
    m_progress.setCurFileName(QFileInfo(from).fileName());
    m_progress.percentFile = 0.0;

    QString error;
    const QFileInfo toInfo(to);
    if (!targetStaysInside(to, &error))
        return stop(error);
    if (!makePrivatePath(toInfo.absolutePath(), &error))
        return stop(
            QStringLiteral("Cannot create folder %1: %2").arg(toInfo.absolutePath(), error));
    // Must be read before the rename, after which the target exists in any case. Only files that
    // were new may be removed on abort.
    const bool existed = toInfo.exists();
    if (!in.open(QIODevice::ReadOnly))
        return stop(in.errorString());
    const QString temporary = entryfs::temporaryPathFor(to);
    const int fd = entryfs::createNewFile(temporary, &error);
    QFile out;
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return stop(fd < 0 ? error : out.errorString());
    }
    bool ok = copyBlocks(in, out, in.size());
    // Flushed before the rename, so that an old file is not replaced by one whose data never
    // reached the disk.
    if (ok && !flushToDisk(out, &error))
        ok = stop(error); // QFile says "Unknown error" when a full disk cut the last write short
    out.close();
    if (ok && !entryfs::renameReplacing(temporary, to, &error))
        ok = stop(error);
    if (!ok) {
        QFile::remove(temporary);
        return false;
    }
    m_progress.percentFile = 100.0;
    if (!existed) {
        QMutexLocker lock(&m_createdLock);
        if (!m_filesCopied.contains(to))
            m_filesCopied.append(to);
    }
    return true;
}

bool copythread::copyBlocks(QFile &in, QFile &out, qint64 size)
{
    QByteArray block;
    qint64 done = 0;
    // A size of 1000000 takes two rounds, 524290 and 475710 bytes, reported as 0 and about 52.4
    // percent; copyOne then sets 100. An empty file skips the loop and gives an empty target.
    while (done < size) {
        m_progress.percentFile = double(done) / double(size) * 100.0;
        if (m_progress.abortCurrentAction)
            return false;
        while (m_progress.PausedCurrentAction && !m_progress.abortCurrentAction)
            QThread::msleep(20);
        block = in.read(BlockSize);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return stop(in.errorString());
        QString error;
        if (!writeAll(out, block, &error))
            return stop(error);
        if (block.isEmpty())
            break; // the file shrank while we copied it
        done += block.size();
    }
    return true;
}

void copythread::cleanUpAfterAbort()
{
    for (const QString &file : createdFiles())
        QFile::remove(file);
    if (!delFolder.isEmpty())
        removeEmptyFolders(delFolder);
}

void removeEmptyFolders(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList subdirs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                              | QDir::System | QDir::NoSymLinks);
    for (const QString &sub : subdirs)
        removeEmptyFolders(dir.filePath(sub));
    // Hidden files and links count as content here, so a folder that holds only those stays.
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(dir.absolutePath());
}

} // namespace lrvzq
