/*
 * Builds a small note from HTML, with a link that asks for deactivation and a button that closes
 * it. The button, the timer and outside callers all end in closeStickyNote(), which shrinks the
 * note step by step and then has it delete itself. Whoever shows the note must start stickyTimer,
 * and must not use the note once the shrinking is over.
 */
#include "speech/ui/Tstickynote1.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace lrvzq {

namespace {
// Kept in German, as the note always said when no help file is there.
const char kBuiltIn[]
    = "<p><b>Automatische Anmeldung</b></p><p>Sie wurden automatisch angemeldet. "
      "<a href=\"#off\">Hier klicken</a>, um die automatische Anmeldung beim n\xc3\xa4"
      "chsten "
      "Start auszuschalten.</p>";
constexpr qint64 kMaxHtml = 64 * 1024;
} // namespace

QString stickyNoteText(const QString &helpDir)
{
    QFile file(helpDir + QStringLiteral("sticky_1.html"));
    // The file name is appended directly, so helpDir has to end with a separator. The check for an
    // empty helpDir keeps a file of that name in the current directory from being used. A file
    // over 65536 bytes is not cut short; the built-in text replaces it.
    if (!helpDir.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() <= kMaxHtml)
        return QString::fromUtf8(file.read(kMaxHtml));
    return QString::fromUtf8(kBuiltIn);
}

Tstickynote1::Tstickynote1(const QString &html, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Tstickynote1"));
    setFixedSize(234, Height);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 2, 6);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    HTMLabel1 = new QLabel(html, this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setWordWrap(true);
    HTMLabel1->setTextFormat(Qt::RichText);
    HTMLabel1->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Links stay inside the program: a click reaches linkActivated instead of opening a browser.
    // Every link in the text asks for deactivation, whatever its target, because the target is not
    // examined.
    HTMLabel1->setOpenExternalLinks(false);
    row->addWidget(HTMLabel1, 1, Qt::AlignTop);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("X"));
    close->setAutoRaise(true);
    row->addWidget(close, 0, Qt::AlignTop);

    connect(HTMLabel1, &QLabel::linkActivated, this, &Tstickynote1::deactivateRequested);
    connect(close, &QToolButton::clicked, this, &Tstickynote1::closeStickyNote);
    stickyTimer = new QTimer(this);
    stickyTimer->setObjectName(QStringLiteral("stickyTimer"));
    stickyTimer->setSingleShot(true);
    stickyTimer->setInterval(TimeoutMs);
    connect(stickyTimer, &QTimer::timeout, this, &Tstickynote1::closeStickyNote);
}

void Tstickynote1::closeStickyNote()
{
    // A second call, such as the button pressed during the shrinking, would otherwise start
    // another step timer.
    if (m_closing)
        return;
    m_closing = true;
    stickyTimer->stop();
    // height / 5 + 1 steps of 5 pixels, repainting after each.
    auto steps = std::make_shared<int>(height() / 5 + 1);
    // A height of 100 gives 21 steps: 20 bring it down to 0, the last one stays at 0 through qMax,
    // and the next tick hides the note. The count ends the shrinking, not the height.
    auto *step = new QTimer(this);
    step->setInterval(m_stepDelay);
    connect(step, &QTimer::timeout, this, [this, steps, step] {
        if (*steps > 0) {
            --*steps;
            const int h = qMax(0, height() - 5);
            setFixedHeight(h);
            if (parentWidget())
                parentWidget()->repaint();
            emit shrunk(h);
            return;
        }
        step->stop();
        hide();
        // Deferred, because this code still runs inside a signal of step, a child that is
        // destroyed along with the note.
        deleteLater();
    });
    step->start();
}

} // namespace lrvzq
