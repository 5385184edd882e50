#pragma once

#include "startup/DirectorySet.h"
#include "workdir/WorkdirMove.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace lrvzq {

class DiaryHost;

// The move wizard: what the working directory holds (step 0), the new place (1), the copy (2) and
// the summary (3). It moves through workdir::WorkdirMove; the running program switches to the new
// place through movedTo.
class TmoveWorkingDir1 : public QDialog
{
    Q_OBJECT
public:
    TmoveWorkingDir1(const DirectorySet &dirs, QWidget *parent = nullptr);
    ~TmoveWorkingDir1() override;

    // Before the copy: false keeps the wizard at step 1 (the user kept unsaved edits open).
    std::function<bool()> beforeMove;
    // After a completed move, with the new working directory.
    std::function<void(const QString &newDir)> movedTo;

    int step() const { return m_step; }
    QLineEdit *targetEdit = nullptr;
    QPushButton *leftButton = nullptr;
    QPushButton *rightButton = nullptr;
    QPushButton *abortButton = nullptr;
    QLabel *problemLabel = nullptr;
    QLabel *sizeLabel = nullptr;
    QLabel *accountsLabel = nullptr;
    QLabel *filesCopiedLabel = nullptr;
    QTreeWidget *summary = nullptr;
    // The move while it runs or after it ran (tests set its step hook through moveStarting).
    workdir::WorkdirMove *currentMove() const { return m_move.get(); }
    static void setMoveStartingHook(std::function<void(workdir::WorkdirMove *)> hook);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    DirectorySet m_dirs;
    workdir::WorkdirInfo m_info;
    std::unique_ptr<workdir::WorkdirMove> m_move;
    int m_step = 0;
    bool m_closeWhenDone = false;
    QLabel *m_picture = nullptr;
    QList<QLabel *> m_stepLabels;
    QList<QGroupBox *> m_groups; // current, information, choose, file, progress, summary
    QLabel *m_currentDir = nullptr;
    QLabel *m_fileLabel = nullptr;
    QLabel *m_abortingLabel = nullptr;
    QProgressBar *m_fileBar = nullptr;
    QProgressBar *m_totalBar = nullptr;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_usbButton = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QTimer *m_poll = nullptr;

    void buildUi();
    void loadTexts();
    void showStep(int step);
    void leftPressed();
    void rightPressed();
    void checkTarget();
    void chooseFolder();
    void startCopy();
    void pollProgress();
    void copyFinished();
};

} // namespace lrvzq
