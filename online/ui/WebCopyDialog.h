#pragma once

#include "online/DownloadChecks.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lrvzq {

// The progress dialog of a download: file, server, progress, rate and times, and a cancel button.
// Its texts are the WEBCOPY_DLG_ messages.
class WebCopyDialog : public QDialog
{
    Q_OBJECT
public:
    WebCopyDialog(QWidget *parent, const QString &url, const QString &fileName);

    void showProgress(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_status;
    QLabel *m_file;
    QProgressBar *m_bar;
    QLabel *m_progress;
    QLabel *m_rate;
    QLabel *m_elapsed;
    QLabel *m_left;
    QPushButton *m_cancel;
    QElapsedTimer m_clock;
    bool m_cancelled = false;
};

// Gives the dialog its texts (the WEBCOPY_DLG_ messages of the current language).
void applyWebCopyTexts(WebCopyDialog &dialog);

// Downloads url into target with the progress dialog while the window keeps handling events:
// on a worker thread, into a temporary file that is checked and only then renamed over target.
// False with the user's message when it failed or was cancelled; target is then untouched.
[[nodiscard]] bool downloadFileWithProgress(QWidget *parent, const QString &url,
                                            const QString &target, qint64 maxBytes,
                                            const DownloadCheck &check, QString *error);

} // namespace lrvzq
