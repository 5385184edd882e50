#pragma once

#include "attachments/copythread.h"
#include "startup/DirectorySet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lrvzq {

class AccountWriteLock;

namespace workdir {

// What the wizard shows about a working directory before the move.
struct WorkdirInfo
{
    int accounts = 0;      // direct sub-folders other than dBooks and lang
    qint64 totalBytes = 0; // files in all sub-folders, at every depth
};
WorkdirInfo collectInfo(const QString &workingdir);

// 1536 bytes give "1.5KByte"; at most 1024 bytes give an empty text.
QString sizeText(double bytes);

// The two places that need no newpath.ini: the standard folder and the program's "users/".
QString standardWorkingDir();
QString portableWorkingDir(const QString &curdir);

// Why a target cannot take the working directory; None when it can.
enum class TargetProblem { None, Empty, Same, Inside, Contains, NotFolder, ProgramDirReadOnly };
TargetProblem checkTarget(const QString &workingdir, const QString &target, const QString &curdir);
QString problemText(TargetProblem problem);

// Bytes available on target, or on the nearest existing folder above it.
qint64 freeSpaceFor(const QString &target);

// The files of old in the order the move copies them (old itself first, then every sub-folder
// followed by its own), each as a path relative to old. Lock files are left out.
QStringList filesToMove(const QString &oldDir);

// Writes newpath.ini in curdir, or removes it when newDir is the standard or the portable place.
[[nodiscard]] bool recordWorkingDir(const QString &curdir, const QString &newDir, QString *error);

// Same size and the same SHA-256 digest.
bool sameContent(const QString &a, const QString &b);

// One move of the working directory. It runs on the user-interface thread and copies each file on
// a copy worker of its own, so that an abort, a failure and the step hook come between two files.
// Until the copies are verified and newpath.ini is written, every failure or abort removes the
// copies it created and leaves the old place complete and in use; only then are the sources
// deleted, each after its copy was compared again.
class WorkdirMove : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool moved = false;
        bool aborted = false; // by the user (else a failure, when not moved)
        QString message;      // why it stopped
        int filesCopied = 0;
        QStringList keptSources; // sources that could not be deleted after the move
    };

    WorkdirMove(const DirectorySet &dirs, const QString &target, QObject *parent = nullptr);
    ~WorkdirMove() override;

    // Checks the target, takes every account's write lock and lists the files. False with a
    // message when the move cannot start.
    [[nodiscard]] bool prepare(QString *error);
    // Starts copying; finished() follows (also when nothing is to be copied).
    void start();
    // Blocks with a local event loop until finished (the command-line tool).
    Result runToEnd();

    CopyProgress &progress() { return m_progress; }
    const QStringList &sources() const { return m_sources; }
    const QStringList &targets() const { return m_targets; }
    QString oldDir() const { return m_old; }
    QString newDir() const { return m_new; }
    // Step i < n copies file i, n verifies, n + 1 writes newpath.ini; the hook runs before each
    // (tests abort or break the move there).
    int stepCount() const { return int(m_sources.size()) + 2; }
    void setStepHook(std::function<void(int step)> hook) { m_stepHook = std::move(hook); }
    const Result &result() const { return m_result; }
    // The share of the whole list copied so far, 0 to 100.
    double totalPercent() const;
    bool isRunning() const { return m_running; }

signals:
    void finished();

private:
    DirectorySet m_dirs;
    QString m_old;
    QString m_new;
    QStringList m_sources;
    QStringList m_targets;
    QStringList m_created;
    CopyProgress m_progress;
    std::vector<std::unique_ptr<AccountWriteLock>> m_locks;
    QPointer<copythread> m_worker;
    std::function<void(int)> m_stepHook;
    Result m_result;
    int m_next = 0;
    bool m_running = false;

    bool runHook(int step);
    void copyNext();
    void workerDone();
    void commit();
    void rollBack(const QString &message);
    void end();
};

} // namespace workdir
} // namespace lrvzq
