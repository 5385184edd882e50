#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class QFile;

namespace lrvzq {

// Progress shared between a copy worker and the window that waits for it. The window writes
// abortCurrentAction and PausedCurrentAction; the worker writes everything else. The flags and
// percentages are atomics; the file name passes under a lock.
struct CopyProgress
{
    std::atomic<bool> abortCurrentAction{false};
    std::atomic<bool> finishedCurrentAction{false};
    std::atomic<bool> PausedCurrentAction{false};
    std::atomic<double> percentFile{0.0};
    std::atomic<double> percentTotal{0.0};
    // Set by the worker when a read or write failed (abortCurrentAction is then set as well).
    std::atomic<bool> failed{false};
    std::atomic<int> filesDone{0};

    void reset();
    QString curFileName() const;
    void setCurFileName(const QString &name);
    QString errorText() const;
    void setErrorText(const QString &text);

private:
    mutable QMutex m_lock;
    QString m_curFileName;
    QString m_errorText;
};

// Copies a list of files to a list of targets on its own thread. Each file is written to a new file
// (0600) under a temporary name of its own beside its target and renamed over the target only when
// complete, so an abort never leaves a half file and never destroys a file that was there before.
// Nothing is written through a link: a target that is one, or a folder on the way that leads out of
// insideFolder, ends the copy like a write error. On abort or error it removes only the targets it
// created itself, then the empty folders of delFolder. It never talks to the user: the waiting
// window reads the progress and reports.
class copythread : public QThread
{
    Q_OBJECT
public:
    static constexpr qint64 BlockSize = 524290; // 512 KiB plus 2 bytes, as the old worker read

    explicit copythread(CopyProgress &progress, QObject *parent = nullptr);

    QStringList source;
    QStringList target; // same length and order as source
    QString delFolder;  // cleaned of empty folders after an abort; empty for none
    // The folder the targets belong to (the account folder): no link below it on the way to a
    // target may lead out of it. Empty: the target and its own folder may not be links at all.
    QString insideFolder;

    // Targets this worker created (did not exist before), in order.
    QStringList createdFiles() const;

protected:
    void run() override;

private:
    CopyProgress &m_progress;
    QStringList m_filesCopied;
    mutable QMutex m_createdLock;

    bool copyOne(const QString &from, const QString &to);
    bool copyBlocks(QFile &in, QFile &out, qint64 size);
    bool targetStaysInside(const QString &to, QString *error) const;
    bool stop(const QString &error);
    void cleanUpAfterAbort();
};

// Removes the empty folders below folder, deepest first, then folder itself when empty. Files are
// never deleted; links to folders are not followed.
void removeEmptyFolders(const QString &folder);

} // namespace lrvzq
