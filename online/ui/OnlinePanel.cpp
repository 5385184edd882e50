/*
 * Shows the online state in the side pane and turns its links into account actions. The state
 * itself lives outside the widget: applyOnlineModeToGUI reads it anew each time and sets picture,
 * text and links from it, so it can be run at any moment. The constructor and a language change
 * reach it through loadTexts, a finished login calls it directly, and the owner may call it from a
 * state handler. The busy flag spans a running login and guards against a second one.
 */
#include "online/ui/OnlinePanel.h"

#include "online/OnlineAccount.h"
#include "online/OnlineState.h"
#include "online/ui/OnlineArt.h"

#include "document/ui/DiaryHost.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WidgetHelpers.h"

#include <QCommandLinkButton>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
constexpr int kInternetPage = 6; // the settings dialog's Internet page

// A flat push button styled as a hyperlink, so it keeps a button's keyboard handling and clicked
// signal.
QPushButton *linkButton(QWidget *parent, const char *name)
{
    auto *button = ui::named(new QPushButton(parent), name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #1a5fb4; text-decoration: underline; "
                       "border: none; text-align: left; padding: 2px; }"));
    return button;
}
} // namespace

OnlinePanel::OnlinePanel(DiaryHost &host, QWidget *parent)
    : QWidget(parent)
    , OnlineStatusImage(ui::named(new QLabel(this), "OnlineStatusImage"))
    , OnlineStatusLabel(ui::named(new QLabel(this), "OnlineStatusLabel"))
    , OnlineModeLogInLabel(linkButton(this, "OnlineModeLogInLabel"))
    , OnlineModeLogOffLabel(linkButton(this, "OnlineModeLogOffLabel"))
    , OnlineModeSettingsLabel(linkButton(this, "OnlineModeSettingsLabel"))
    , NotaViaButton(ui::named(new QCommandLinkButton(this), "NotaViaButton"))
    , ProgressBar1(ui::named(new QProgressBar(this), "ProgressBar1"))
    , m_host(host)
{
    setObjectName(QStringLiteral("onlinePanel"));
    OnlineStatusImage->setFixedSize(48, 48);
    OnlineStatusLabel->setWordWrap(true);
    // Index 3 lies beyond the login states, which use 0 to 2.
    NotaViaButton->setIcon(QIcon(onlineStatusIcon(3)));
    NotaViaButton->setIconSize(QSize(48, 48));
    ProgressBar1->setRange(0, 0); // endless
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(6);
    // A hidden widget takes no room in the layout, so the bar's row opens only during a login.
    ProgressBar1->hide();

    auto *status = new QHBoxLayout;
    status->addWidget(OnlineStatusImage, 0, Qt::AlignTop);
    status->addWidget(OnlineStatusLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addWidget(ProgressBar1);
    layout->addWidget(OnlineModeLogInLabel, 0, Qt::AlignLeft);
    layout->addWidget(OnlineModeLogOffLabel, 0, Qt::AlignLeft);
    layout->addWidget(OnlineModeSettingsLabel, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addWidget(NotaViaButton);
    layout->addStretch();

    connect(OnlineModeLogInLabel, &QPushButton::clicked, this,
            &OnlinePanel::OnlineModeLogInLabelClick);
    connect(OnlineModeLogOffLabel, &QPushButton::clicked, this,
            &OnlinePanel::OnlineModeLogOffLabelClick);
    connect(OnlineModeSettingsLabel, &QPushButton::clicked, this,
            &OnlinePanel::OnlineModeSettingsLabelClick);
    connect(NotaViaButton, &QCommandLinkButton::clicked, this, &OnlinePanel::NotaViaButtonClick);
    // Comes last because it fills in texts and then applies the state, which touches widgets
    // created and laid out above.
    loadTexts();
}

void OnlinePanel::loadTexts()
{
    const QString main = QStringLiteral("main");
    OnlineModeLogInLabel->setText(
        translate(main, QStringLiteral("sidebar_online_login"), QStringLiteral("Log in")));
    OnlineModeLogOffLabel->setText(
        translate(main, QStringLiteral("sidebar_online_logoff"), QStringLiteral("Log off")));
    OnlineModeSettingsLabel->setText(
        translate(main, QStringLiteral("sidebar_online_settings"), QStringLiteral("Settings")));
    NotaViaButton->setText(
        translate(main, QStringLiteral("sidebar_notavia_caption"), QStringLiteral("Nota.Via")));
    NotaViaButton->setDescription(
        translate(main, QStringLiteral("sidebar_notavia_desc"), QStringLiteral("Show/edit notes")));
    releaseLanguageFile();
    // The status text comes from msg, not from the captions above, so it has to be set again for
    // the new language too.
    applyOnlineModeToGUI();
}

void OnlinePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadTexts();
    QWidget::changeEvent(event);
}

void OnlinePanel::applyOnlineModeToGUI()
{
    const OnlineStatus status = getOnlineStatus();
    // One flag decides which link shows: Log in and Log off are never visible together. A failed
    // login counts as not logged in, so Log in stays on offer for another try.
    const bool in = status == OnlineStatus::LoggedIn;
    OnlineModeLogInLabel->setVisible(!in);
    OnlineModeLogOffLabel->setVisible(in);
    OnlineModeSettingsLabel->setVisible(true);
    // The enum's value is used directly as the picture number, so the order of OnlineStatus and
    // the cases of onlineStatusIcon must stay in step.
    OnlineStatusImage->setPixmap(onlineStatusIcon(int(status)));
    // The failure text is the remaining case: a status that is neither LoggedIn nor NotConnected
    // gets it.
    OnlineStatusLabel->setText(msg(in ? MSG_ONLINEMODE_LOGGIN_SUCCESS
                                   : status == OnlineStatus::NotConnected
                                       ? MSG_ONLINEMODE_NOCONNECTION
                                       : MSG_ONLINEMODE_LOGGIN_FAILED));
    // If the state turns to LoggedIn while the request still runs, the button stays off; the call
    // at the end of the login click, made after m_busy is cleared, switches it on.
    NotaViaButton->setEnabled(in && !m_busy);
}

void OnlinePanel::OnlineModeLogInLabelClick()
{
    // Disabled links stop the mouse, while this stops a click that arrives by another way during
    // the request.
    if (m_busy)
        return;
    // The request handles events while it runs: the links stay disabled until it is over.
    m_busy = true;
    for (QWidget *w : {static_cast<QWidget *>(OnlineModeLogInLabel),
                       static_cast<QWidget *>(OnlineModeSettingsLabel)})
        w->setEnabled(false);
    ProgressBar1->show();
    QString message;
    (void)logInOnlineFromMemory(&message);
    ProgressBar1->hide();
    m_busy = false;
    OnlineModeLogInLabel->setEnabled(true);
    OnlineModeSettingsLabel->setEnabled(true);
    // Runs after m_busy is cleared, since the notes button depends on it, and before the prompt,
    // so the panel already shows the outcome behind the message.
    applyOnlineModeToGUI();
    if (!message.isEmpty())
        ui::Prompt::information(m_host.hostWindow(), message);
}

void OnlinePanel::OnlineModeLogOffLabelClick()
{
    // Does not redraw the panel itself; that is left to the handler that follows the online state.
    logOffOnline();
}

void OnlinePanel::OnlineModeSettingsLabelClick()
{
    (void)m_host.openSettings(kInternetPage);
}

void OnlinePanel::NotaViaButtonClick()
{
    // Calling an empty std::function throws, so without an opener the click does nothing.
    if (m_openNotes)
        m_openNotes();
}

} // namespace lrvzq
