/*
 * Builds a tool window with a topic's HTML page, places it next to a control and optionally fades
 * it in. showHelpTopic drives this: the constructor creates the widgets, reads the page and sets
 * the position, then the function starts the animation and shows the window. Clicked links pass
 * through openLink, which filters them by scheme. The fade setting is shared by all pop-ups.
 */
#include "lang/ui/HelpPopup.h"

#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"

#include "platform/ui/Prompt.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

// Read when showHelpTopic runs, so a change affects pop-ups opened later, not one already fading
// in.
bool g_animated = true;

QString t(const char *key, const char *english)
{
    return translate(QStringLiteral("dialog_help"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

// Pages may link to the web or to a mail address; nothing else is opened from them.
void openLink(const QUrl &url)
{
    // A relative link has no scheme and is therefore ignored, as is a file: link.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http")
        || scheme == QLatin1String("mailto"))
        ui::Prompt::openUrl(url);
}

} // namespace

QString helpTopicFile(int topic)
{
    // No separator is inserted, so getHelpDir() has to end with one. Topic 12 gives "12.html" in
    // that folder.
    return getHelpDir() + QString::number(topic) + QStringLiteral(".html");
}

void HelpPopup::setAnimated(bool on)
{
    g_animated = on;
}

// The control may be null: the pop-up then has no parent window and placeBeside leaves its
// position alone.
HelpPopup::HelpPopup(QWidget *control, int topic, HelpDirection direction)
    : QFrame(control ? control->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("helpPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);

    auto *caption = new QLabel(t("caption", "Help"));
    caption->setObjectName(QStringLiteral("caption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpText"));
    // Stops the browser from following links itself, so that a click only emits anchorClicked and
    // openLink decides.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &openLink);

    m_faq = new QPushButton(t("button_faq", "Show FAQ online"));
    m_faq->setObjectName(QStringLiteral("button_faq"));
    m_ok = new QPushButton(t("button_ok", "OK"));
    m_ok->setObjectName(QStringLiteral("button_ok"));
    m_manual = new QPushButton(t("button_manual", "Show manual"));
    m_manual->setObjectName(QStringLiteral("button_manual"));
    m_manual->setEnabled(false); // there is no manual to show
    // Called after the last t() lookup, since another lookup would need the language file again.
    releaseLanguageFile();

    connect(m_faq, &QPushButton::clicked, this,
            [] { ui::Prompt::openUrl(QUrl(makerFaqUrl() + msg(MSG_LANGGETPARAMETERWEBSITE))); });
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_faq);
    buttons->addWidget(m_manual);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    // The size must be set before placeBeside, which uses width() and height() to position the
    // window.
    resize(380, 280);

    loadTopic(topic);
    placeBeside(control, direction);
}

void HelpPopup::loadTopic(int topic)
{
    // A missing page is not an error: the browser stays empty and hasTopic() stays false. At most
    // 262144 bytes are read, so a longer page is cut off there.
    QFile file(helpTopicFile(topic));
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_browser->setHtml(QString::fromUtf8(file.read(256 * 1024)));
    m_hasTopic = true;
}

void HelpPopup::placeBeside(QWidget *control, HelpDirection direction)
{
    if (!control)
        return;
    // Everything below is in global coordinates because the pop-up is a top-level window.
    // QRect::bottom() is inclusive: a control at top 200 with height 20 has bottom 219, so Below
    // gives y = 223.
    const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
    QPoint p;
    switch (direction) {
    case HelpDirection::Below:
        p = QPoint(r.left(), r.bottom() + 4);
        break;
    case HelpDirection::Above:
        p = QPoint(r.left(), r.top() - height() - 4);
        break;
    case HelpDirection::Left:
        p = QPoint(r.left() - width() - 4, r.top());
        break;
    case HelpDirection::Right:
        p = QPoint(r.right() + 4, r.top());
        break;
    }
    if (QScreen *screen = control->screen()) {
        const QRect area = screen->availableGeometry();
        // Moves the pop-up back onto the control's screen. For example, Above with top 200 and a
        // height of 280 gives y = -84, which becomes 0 on an area starting at 0. The qMax keeps
        // the upper bound from falling below the lower one when the pop-up is larger than the
        // area; it then sticks to the left or top edge.
        p.setX(qBound(area.left(), p.x(), qMax(area.left(), area.right() - width())));
        p.setY(qBound(area.top(), p.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(p);
}

HelpPopup *showHelpTopic(QWidget *control, int topic, HelpDirection direction)
{
    auto *popup = new HelpPopup(control, topic, direction);
    if (g_animated) {
        // Set before show() so the window doesn't flash up fully opaque. No start value is given,
        // so the animation begins at this current opacity.
        popup->setWindowOpacity(0.0);
        // The pop-up is the animation's parent, so closing it during the fade destroys the
        // animation too.
        auto *fade = new QPropertyAnimation(popup, "windowOpacity", popup);
        fade->setDuration(200);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    popup->show();
    popup->raise();
    // The pointer is valid only until the pop-up closes, because WA_DeleteOnClose then deletes it.
    return popup;
}

} // namespace lrvzq
