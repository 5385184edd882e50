/*
 * Lets the user enter, test and apply the mail address and password of the online account. The
 * frame holds the two fields and the test: a successful test shows ticks in both fields, and an
 * edit takes them away again. The pop-up wraps the frame with Apply, Cancel and a help link and
 * records which one ended it. The caller fills the frame, runs the dialog, then reads the button
 * index and, for Apply, the fields; testing is optional and stores nothing here.
 */
#include "online/ui/Tlogin_frame_onlineaccount1.h"

#include "online/WebClient.h"
#include "online/ui/OnlineArt.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WidgetHelpers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kSection = QStringLiteral("dialog_onlineaccount");

// Keys are read as Latin-1 but default texts as UTF-8, so a default may hold characters beyond
// ASCII.
QString tx(const char *key, const char *def)
{
    return translate(kSection, QString::fromLatin1(key), QString::fromUtf8(def));
}
} // namespace

Tlogin_frame_onlineaccount1::Tlogin_frame_onlineaccount1(QWidget *parent)
    : QWidget(parent)
    , CurvyEdit1(ui::named(new QLineEdit(this), "CurvyEdit1"))
    , CurvyEdit2(ui::named(new QLineEdit(this), "CurvyEdit2"))
    , W7ToolButton1(ui::named(new QPushButton(this), "W7ToolButton1"))
    , Label1(ui::named(new QLabel(this), "Label1"))
    , AdvWiiProgressBar1(ui::named(new QProgressBar(this), "AdvWiiProgressBar1"))
{
    setObjectName(QStringLiteral("Tlogin_frame_onlineaccount1"));
    CurvyEdit1->setPlaceholderText(tx("edit_mail", "Your e-mail address"));
    CurvyEdit2->setPlaceholderText(tx("edit_pw", "Your password"));
    CurvyEdit2->setEchoMode(QLineEdit::Password);
    W7ToolButton1->setText(tx("btn_test", "Test credentials"));
    releaseLanguageFile();
    // Empty fields cannot be tested; CurvyEditChange enables the button once both hold text.
    W7ToolButton1->setEnabled(false);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: #c01c28;"));
    Label1->hide();
    AdvWiiProgressBar1->setRange(0, 0);
    AdvWiiProgressBar1->setTextVisible(false);
    AdvWiiProgressBar1->setMaximumHeight(6);
    AdvWiiProgressBar1->hide();
    for (QLineEdit *edit : {CurvyEdit1, CurvyEdit2}) {
        // The actions are kept in m_ticks because showConfirmed needs them to show or hide both
        // ticks together.
        m_ticks.append(edit->addAction(credentialsOkIcon(), QLineEdit::TrailingPosition));
        connect(edit, &QLineEdit::textChanged, this, &Tlogin_frame_onlineaccount1::CurvyEditChange);
    }
    // New actions are visible, so the ticks have to be hidden once the loop has added them.
    showConfirmed(false);
    connect(W7ToolButton1, &QPushButton::clicked, this,
            &Tlogin_frame_onlineaccount1::W7ToolButton1Click);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CurvyEdit1);
    layout->addWidget(CurvyEdit2);
    layout->addWidget(W7ToolButton1);
    layout->addWidget(AdvWiiProgressBar1);
    layout->addWidget(Label1);
}

// setText emits textChanged when the text differs, so filling the fields also updates the test
// button and clears an earlier confirmation. Starting from empty fields, the button stays off
// after the mail is set and turns on with the password.
void Tlogin_frame_onlineaccount1::setCredentials(const QString &mail, const QString &password)
{
    CurvyEdit1->setText(mail);
    CurvyEdit2->setText(password);
}

QString Tlogin_frame_onlineaccount1::mail() const
{
    return CurvyEdit1->text();
}

QString Tlogin_frame_onlineaccount1::password() const
{
    return CurvyEdit2->text();
}

void Tlogin_frame_onlineaccount1::CurvyEditChange()
{
    // Runs for typing and for setText alike. Only emptiness is checked here; whether the
    // credentials are right is left to the test.
    W7ToolButton1->setEnabled(!CurvyEdit1->text().isEmpty() && !CurvyEdit2->text().isEmpty());
    // A test answered other credentials.
    showConfirmed(false);
}

void Tlogin_frame_onlineaccount1::showConfirmed(bool on)
{
    // The flag and the ticks change together here, so the ticks on screen always match
    // m_confirmed.
    m_confirmed = on;
    for (QAction *tick : m_ticks)
        tick->setVisible(on);
}

void Tlogin_frame_onlineaccount1::W7ToolButton1Click()
{
    // The request handles events while it runs: nothing of the pop-up may start or close meanwhile.
    QWidget *popup = window();
    popup->setEnabled(false);
    AdvWiiProgressBar1->show();
    QString message;
    const int id = loginOnlineAccount(CurvyEdit1->text(), CurvyEdit2->text(), &message);
    AdvWiiProgressBar1->hide();
    // Must come before setFocus at the end, as a disabled widget cannot take the focus.
    popup->setEnabled(true);
    // Only a positive id means success; zero and negative values take the failure branch.
    if (id > 0) {
        Label1->hide();
        showConfirmed(true);
    } else {
        // The client's own message is preferred; the general failure text fills in when it gave
        // none.
        Label1->setText(message.isEmpty() ? msg(MSG_ONLINEMODE_LOGGIN_FAILED) : message);
        Label1->show();
        showConfirmed(false);
    }
    // Disabling the pop-up took the focus away; giving it back lets the user repeat the test from
    // the keyboard.
    W7ToolButton1->setFocus();
}

TonlineAccountPopup::TonlineAccountPopup(QWidget *anchor)
    : QDialog(anchor, Qt::Dialog | Qt::FramelessWindowHint)
    , applyButton(ui::named(new QPushButton(this), "buttonApply"))
    , cancelButton(ui::named(new QPushButton(this), "buttonCancel"))
    , whereButton(ui::named(new QPushButton(this), "buttonWhere"))
    , m_frame(new Tlogin_frame_onlineaccount1(this))
{
    // The style sheet set below selects the dialog by this object name, so both must change
    // together.
    setObjectName(QStringLiteral("AdvSmoothPopup1"));
    setModal(true);
    auto *header = ui::named(new QLabel(this), "labelHeader");
    header->setText(tx("caption", "Credentials for online account"));
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));
    setWindowTitle(header->text());
    applyButton->setText(tx("btn_apply", "Apply"));
    cancelButton->setText(tx("btn_cancel", "Cancel"));
    whereButton->setText(tx("btn_where", "Where do I find the account data?"));
    auto *hint = ui::named(new QLabel(this), "labelHint");
    hint->setText(tx("label_hint", "Left empty, the account stored for this user is used once "
                                   "the diary password is accepted."));
    hint->setWordWrap(true);
    releaseLanguageFile();
    whereButton->setFlat(true);
    whereButton->setCursor(Qt::PointingHandCursor);
    whereButton->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
    // Enter in one of the fields then triggers Apply.
    applyButton->setDefault(true);
    // The indexes are what button() reports to the caller, which treats 0 as Apply.
    connect(applyButton, &QPushButton::clicked, this, [this] { press(0); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { press(1); });
    connect(whereButton, &QPushButton::clicked, this, [this] { press(2); });

    setStyleSheet(QStringLiteral("TonlineAccountPopup, QDialog#AdvSmoothPopup1 { border: 1px solid "
                                 "#8a8f96; border-radius: 6px; }"));
    auto *top = new QHBoxLayout;
    top->addWidget(header, 1);
    top->addWidget(whereButton);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cancelButton);
    bottom->addStretch();
    bottom->addWidget(applyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(hint);
    layout->addWidget(m_frame);
    layout->addLayout(bottom);
    setMinimumWidth(380);
    adjustSize();
    if (anchor) {
        // Below the anchor's lower left, moved in where the screen would cut it off.
        QRect frame(anchor->mapToGlobal(QPoint(0, anchor->height())), sizeHint());
        if (const QScreen *screen = anchor->screen()) {
            const QRect room = screen->availableGeometry();
            // QRect's right edge is left + width - 1. On a screen spanning 0 to 1919, a 400-pixel
            // pop-up starting at 1700 would end at 2099; moving its right edge to 1919 puts its
            // left at 1520.
            frame.moveRight(qMin(frame.right(), room.right()));
            frame.moveBottom(qMin(frame.bottom(), room.bottom()));
            // Done after the right and bottom limits, so that the top left wins when the pop-up is
            // larger than the screen. With 300 pixels of room, a 400-pixel pop-up would sit at
            // -100 and is brought back to 0.
            frame.moveTopLeft(
                QPoint(qMax(frame.left(), room.left()), qMax(frame.top(), room.top())));
        }
        move(frame.topLeft());
    }
}

void TonlineAccountPopup::press(int index)
{
    // Stored before the dialog closes, because the caller reads it once exec has returned.
    m_button = index;
    // The help link shows its text and then ends the dialog through reject, as Cancel does; only
    // the stored index tells the two apart.
    if (index == 2)
        ui::Prompt::information(this, tx("msg_where",
                                         "Your online account is the e-mail address and password "
                                         "of the diary service this program is set up for. Whoever "
                                         "runs that service creates the account for you."));
    if (index == 0)
        accept();
    else
        reject();
}

} // namespace lrvzq
