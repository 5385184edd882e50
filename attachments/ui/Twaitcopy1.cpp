/*
 * Runs a file copy on a worker thread behind a modal window. The window and the worker share one
 * CopyProgress: the worker writes percentages, the file name and its final flag there, and the
 * buttons write the pause and abort requests. Nothing is signalled across threads; a timer in
 * runCopy polls the shared fields and ends a local event loop once the worker reports that it has
 * finished. The progress object lives on runCopy's stack, so the thread must be joined before that
 * function returns.
 */
#include "attachments/ui/Twaitcopy1.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kSection = QStringLiteral("dialog_waitcopy");
constexpr int kPollMs = 50;

// Holding the hook in a function-local static means it is constructed at first use, whatever the
// order in which other files' globals are initialised.
std::function<void(Twaitcopy1 *)> &shownHook()
{
    static std::function<void(Twaitcopy1 *)> hook;
    return hook;
}
} // namespace

Twaitcopy1::Twaitcopy1(CopyProgress &progress, const QString &picdir, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("waitcopy1"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    const QString splash = picdir + pics::kSplash;
    if (QFile::exists(splash)) {
        auto *picture = new QLabel(this);
        picture->setPixmap(QPixmap(splash).scaledToWidth(400, Qt::SmoothTransformation));
        layout->addWidget(picture);
    }
    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    fileLabel->setAlignment(Qt::AlignCenter);
    fileLabel->setWordWrap(true);
    fileLabel->setMinimumWidth(360);
    fileBar = new QProgressBar(this);
    fileBar->setObjectName(QStringLiteral("fileBar"));
    totalBar = new QProgressBar(this);
    totalBar->setObjectName(QStringLiteral("totalBar"));
    for (QProgressBar *bar : {fileBar, totalBar})
        bar->setRange(0, 100);
    pauseButton = new QPushButton(this);
    pauseButton->setObjectName(QStringLiteral("pauseButton"));
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pauseButton);
    buttons->addWidget(cancelButton);
    layout->addWidget(fileLabel);
    layout->addWidget(fileBar);
    layout->addWidget(totalBar);
    layout->addLayout(buttons);
    connect(pauseButton, &QPushButton::clicked, this, &Twaitcopy1::togglePause);
    connect(cancelButton, &QPushButton::clicked, this, &Twaitcopy1::cancel);
    loadTexts();
}

void Twaitcopy1::loadTexts()
{
    // The caption names what the next click does, so it reads Next while the copy is paused.
    pauseButton->setText(
        m_progress.PausedCurrentAction
            ? translate(kSection, QStringLiteral("btn_next"), QStringLiteral("Next"))
            : translate(kSection, QStringLiteral("btn_pause"), QStringLiteral("Pause")));
    cancelButton->setText(
        translate(kSection, QStringLiteral("btn_cancel"), QStringLiteral("Cancel")));
    releaseLanguageFile();
}

void Twaitcopy1::showEvent(QShowEvent *event)
{
    loadTexts();
    if (parentWidget()) {
        // The size must be settled before centring, because rect() is read from it. With an owner
        // centred at (800, 500) and a window of 400x300, rect().center() is (199, 149) and the
        // window moves to (601, 351).
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void Twaitcopy1::keyPressEvent(QKeyEvent *event)
{
    // Escape must not close the window while the worker still runs.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Nor may the window's close button: the copy would go on without its window, its Cancel and
// the modality that keeps the entry from being changed meanwhile.
void Twaitcopy1::closeEvent(QCloseEvent *event)
{
    // The flag comes from the worker. The close() at the end of runCopy gets through because the
    // polling loop has seen it set by then.
    if (!m_progress.finishedCurrentAction) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Twaitcopy1::togglePause()
{
    m_progress.PausedCurrentAction = !m_progress.PausedCurrentAction;
    loadTexts();
}

void Twaitcopy1::cancel()
{
    // This only asks the worker to stop. The window stays up until the worker reports its end, and
    // the disabled button shows that the request was taken.
    cancelButton->setEnabled(false);
    m_progress.abortCurrentAction = true;
}

void Twaitcopy1::poll()
{
    fileBar->setValue(qRound(m_progress.percentFile.load()));
    const int total = qRound(m_progress.percentTotal.load());
    // The signal goes out only when the rounded value differs from the bar's, so 41.6 followed by
    // 42.3 reports 42 once.
    if (totalBar->value() != total) {
        totalBar->setValue(total);
        emit totalPercentChanged(total);
    }
    const QString name = m_progress.curFileName();
    // The full name is compared, not the label's text, which may be shortened and would then
    // differ on every poll.
    if (name != m_shownName) {
        m_shownName = name;
        // The label can be narrower than its minimum before the first layout; the larger width
        // keeps the name from being cut too short.
        const int width = qMax(fileLabel->width(), fileLabel->minimumWidth());
        fileLabel->setText(fileLabel->fontMetrics().elidedText(name, Qt::ElideMiddle, width));
        fileLabel->setToolTip(name);
    }
}

void Twaitcopy1::setShownHook(std::function<void(Twaitcopy1 *)> hook)
{
    shownHook() = std::move(hook);
}

bool Twaitcopy1::runCopy(QWidget *owner, const QStringList &sources, const QStringList &targets,
                         const QString &delFolder, const QString &picdir,
                         const std::function<void(int)> &percentTotal, const QString &insideFolder)
{
    // Declared before the window and deleted after the worker, since both keep using it by
    // reference.
    CopyProgress progress;
    Twaitcopy1 window(progress, picdir, owner);
    // The window is the context object, so the connection ends with it and the callback cannot be
    // called after this function.
    if (percentTotal)
        connect(&window, &Twaitcopy1::totalPercentChanged, &window, percentTotal);

    auto *worker = new copythread(progress);
    worker->source = sources;
    worker->target = targets;
    worker->delFolder = delFolder;
    worker->insideFolder = insideFolder;

    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kPollMs);
    connect(&timer, &QTimer::timeout, &window, [&] {
        window.poll();
        // Checked after poll(), on the user-interface thread, so quitting the loop needs no call
        // from the worker.
        if (progress.finishedCurrentAction)
            loop.quit();
    });
    window.show();
    // Runs before the worker starts, so a hook that presses Cancel has its request in place before
    // the first file.
    if (shownHook())
        shownHook()(&window);
    worker->start();
    timer.start();
    loop.exec();
    timer.stop();
    // The worker has set its last flag; wait for the thread itself before the progress goes away.
    worker->wait();
    delete worker;
    // Picks up whatever the worker wrote after the last timer tick, so the bars and the owner's
    // percentage end on the final values.
    window.poll();
    window.close();

    // The result rests on the abort flag alone; the failed flag only decides whether a reason is
    // added to the message.
    const bool ok = !progress.abortCurrentAction;
    if (!ok) {
        QString text = msg(MSG_COPYINGHASBEENABORTED);
        if (progress.failed && !progress.errorText().isEmpty())
            text += QStringLiteral("\n\n") + progress.errorText();
        ui::Prompt::error(owner, text);
    }
    return ok;
}

} // namespace lrvzq
