/*
 * Runs a download on a worker thread while a window-modal dialog reports on it from a nested event
 * loop. The threads share two atomic byte counters and an atomic cancel flag; a timer on the
 * dialog's side copies the counters into the dialog and its cancel state into the flag. The reply
 * is read after the worker has ended, so it needs no lock.
 */
#include "online/ui/WebCopyDialog.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/WidgetHelpers.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace lrvzq {

namespace {

// Minutes are not carried into hours: 75 seconds give "1:15", 3725 give "62:05".
QString duration(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString dataSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

using ui::named;

} // namespace

WebCopyDialog::WebCopyDialog(QWidget *parent, const QString &url, const QString &fileName)
    : QDialog(parent)
    , m_status(named(new QLabel, "label_status"))
    , m_file(named(new QLabel, "label_file"))
    , m_bar(named(new QProgressBar, "progress"))
    , m_progress(named(new QLabel, "label_progress"))
    , m_rate(named(new QLabel, "label_rate"))
    , m_elapsed(named(new QLabel, "label_elapsed"))
    , m_left(named(new QLabel, "label_left"))
    , m_cancel(named(new QPushButton, "button_cancel"))
{
    setObjectName(QStringLiteral("WebCopyDialog"));
    setWindowModality(Qt::WindowModal);
    // Kept as properties so that applyWebCopyTexts can build the whole line again in another
    // language.
    m_file->setProperty("fileName", fileName);
    m_file->setProperty("server", QUrl(url).host());
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_status, 0, 0, 1, 2);
    grid->addWidget(m_file, 1, 0, 1, 2);
    grid->addWidget(m_bar, 2, 0, 1, 2);
    grid->addWidget(m_progress, 3, 0, 1, 2);
    grid->addWidget(m_rate, 4, 0, 1, 2);
    grid->addWidget(m_elapsed, 5, 0);
    grid->addWidget(m_left, 5, 1);
    grid->addWidget(m_cancel, 6, 1, Qt::AlignRight);
    m_bar->setRange(0, 0);
    // A click just records the wish; the dialog stays open until the worker has stopped.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        m_cancel->setEnabled(false);
    });
    // Has to follow the addWidget calls: they make the labels children of the dialog, and
    // findChild sees nothing else. The clock must run before showProgress reads it.
    applyWebCopyTexts(*this);
    m_clock.start();
    showProgress(0, 0);
    resize(460, 0);
}

void applyWebCopyTexts(WebCopyDialog &dialog)
{
    dialog.setWindowTitle(msg(WEBCOPY_DLG_CAPTION));
    dialog.cancelButton()->setText(msg(WEBCOPY_DLG_CANCEL));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("label_status"));
    status->setText(msg(WEBCOPY_DLG_DWNLOAD));
    auto *file = dialog.findChild<QLabel *>(QStringLiteral("label_file"));
    file->setText(msg(WEBCOPY_DLG_FILELABEL) + QLatin1Char(' ')
                  + file->property("fileName").toString() + QLatin1Char(' ')
                  + msg(WEBCOPY_DLG_FROMSERVERLABEL) + QLatin1Char(' ')
                  + file->property("server").toString());
}

void WebCopyDialog::showProgress(qint64 done, qint64 total)
{
    // At least 1 ms, as the next line divides by it. The rate is the average since the start:
    // 500000 bytes after 2000 ms make 250000 per second, and with a total of 1000000 the bar
    // stands at 500 and "0:02" is left.
    const qint64 ms = qMax<qint64>(m_clock.elapsed(), 1);
    const qint64 rate = done * 1000 / ms;
    // The bar counts in thousandths because its range is int, which large byte counts would
    // overflow. An unknown total leaves it in its busy state.
    if (total > 0) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(qMin<qint64>(done * 1000 / total, 1000)));
    }
    m_progress->setText(msg(WEBCOPY_DLG_PROGRESSLABEL) + QLatin1Char(' ') + dataSize(done)
                        + (total > 0 ? QLatin1Char(' ') + msg(WEBCOPY_DLG_FILELABELOF)
                                           + QLatin1Char(' ') + dataSize(total)
                                     : QString()));
    m_rate->setText(msg(WEBCOPY_DLG_RATELABEL) + QLatin1Char(' ') + dataSize(rate)
                    + QStringLiteral("/s"));
    m_elapsed->setText(msg(WEBCOPY_DLG_ELAPSEDTIMELABEL) + QLatin1Char(' ') + duration(ms / 1000));
    const QString left
        = total > 0 && rate > 0 ? duration((total - done) / rate) : QStringLiteral("-");
    m_left->setText(msg(WEBCOPY_DLG_TIMELABEL) + QLatin1Char(' ') + left);
}

bool downloadFileWithProgress(QWidget *parent, const QString &url, const QString &target,
                              qint64 maxBytes, const DownloadCheck &check, QString *error)
{
    WebCopyDialog dialog(parent, url, QFileInfo(target).fileName());
    std::atomic<qint64> done{0}, total{0};
    std::atomic_bool cancel{false};
    WebReply reply;
    const WebClientSetup setup = webClientSetup();
    // The lambda captures locals by reference, which holds because this function waits for the
    // thread before it returns.
    QThread *worker = QThread::create([&] {
        reply = downloadChecked(setup, url, target, maxBytes, check, [&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !cancel.load();
        });
    });
    QEventLoop loop;
    // The signal comes from the worker's side; queued, quit() runs in the loop's own thread, and a
    // download that ends before exec() still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
        cancel = dialog.cancelled();
        dialog.showProgress(done, total);
    });
    dialog.show();
    tick.start(100);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread is really over, and a QThread must not
    // be deleted while it runs.
    worker->wait();
    delete worker;
    // Asked before the cancel state, so a download that completed despite a late click counts as a
    // success.
    if (reply.ok)
        return true;
    *error = dialog.cancelled()
                 ? translate(QStringLiteral("webclient"), QStringLiteral("msg_cancelled"),
                             QStringLiteral("The download was cancelled."))
                 : msg(MSG_ERRORDURINGPOST) + QLatin1Char('\n') + webFailureText(reply);
    return false;
}

} // namespace lrvzq
