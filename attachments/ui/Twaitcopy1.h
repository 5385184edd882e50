#pragma once

#include "attachments/copythread.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lrvzq {

// The copy wait window: a borderless window over its owner with the current file name, a bar for
// the current file and one for the whole list, and Pause and Cancel buttons. It polls the worker's
// progress on a timer of the user-interface thread; the owner cannot be used while it is shown.
class Twaitcopy1 : public QDialog
{
    Q_OBJECT
public:
    Twaitcopy1(CopyProgress &progress, const QString &picdir, QWidget *owner);

    QLabel *fileLabel = nullptr;
    QProgressBar *fileBar = nullptr;  // upper bar: the current file
    QProgressBar *totalBar = nullptr; // lower bar: the whole list
    QPushButton *pauseButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // Reads the progress fields into the label and bars.
    void poll();

    // Copies sources to targets on a copy worker while this window is shown, and waits for it while
    // processing events. After an abort or a failure it tells the user (MSG_COPYINGHASBEENABORTED,
    // with the reason of a failure). True when every file was copied. percentTotal, when given,
    // receives the overall percentage as it changes (the owner's status bar). insideFolder (the
    // account folder) is the folder no link on the way to a target may lead out of.
    static bool runCopy(QWidget *owner, const QStringList &sources, const QStringList &targets,
                        const QString &delFolder, const QString &picdir,
                        const std::function<void(int)> &percentTotal = {},
                        const QString &insideFolder = {});

    // Called with the window once it is shown, before the worker starts (tests press its buttons).
    static void setShownHook(std::function<void(Twaitcopy1 *)> hook);

signals:
    void totalPercentChanged(int percent);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadTexts();
    void togglePause();
    void cancel();

    CopyProgress &m_progress;
    QString m_shownName;
};

} // namespace lrvzq
