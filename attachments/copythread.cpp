#include "attachments/copythread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

namespace lrvzq {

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
    if (stopped || m_progress.abortCurrentAction)
        cleanUpAfterAbort();
    else
        m_progress.percentTotal = 100.0;
    // Last touch of the shared fields: the waiting side may free them once it sees this.
    m_progress.finishedCurrentAction = true;
}

bool copythread::copyOne(const QString &from, const QString &to)
{
    QFile in(from);
    if (!QFileInfo(from).isFile())
        return true; // a source that vanished is skipped
    m_progress.setCurFileName(QFileInfo(from).fileName());
    m_progress.percentFile = 0.0;

    const QFileInfo toInfo(to);
    if (!QDir().mkpath(toInfo.absolutePath())) {
        m_progress.setErrorText(QStringLiteral("Cannot create folder %1").arg(toInfo.absolutePath()));
        m_progress.failed = true;
        m_progress.abortCurrentAction = true;
        return false;
    }
    const bool existed = toInfo.exists();
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        m_progress.setErrorText(in.isOpen() ? out.errorString() : in.errorString());
        m_progress.failed = true;
        m_progress.abortCurrentAction = true;
        return false;
    }
    if (!copyBlocks(in, out, in.size())) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        m_progress.setErrorText(out.errorString());
        m_progress.failed = true;
        m_progress.abortCurrentAction = true;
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

bool copythread::copyBlocks(QFile &in, QSaveFile &out, qint64 size)
{
    QByteArray block;
    qint64 done = 0;
    while (done < size) {
        m_progress.percentFile = double(done) / double(size) * 100.0;
        if (m_progress.abortCurrentAction)
            return false;
        while (m_progress.PausedCurrentAction && !m_progress.abortCurrentAction)
            QThread::msleep(20);
        block = in.read(BlockSize);
        const bool readFailed = block.isEmpty() && in.error() != QFileDevice::NoError;
        if (readFailed || out.write(block) != block.size()) {
            m_progress.setErrorText(readFailed ? in.errorString() : out.errorString());
            m_progress.failed = true;
            m_progress.abortCurrentAction = true;
            return false;
        }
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
    const QStringList subdirs =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &sub : subdirs)
        removeEmptyFolders(dir.filePath(sub));
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(dir.absolutePath());
}

} // namespace lrvzq
