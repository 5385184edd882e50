/*
 * Lets the user pick an account, type its password and log in. The chooser is a list of names,
 * m_users, with the position m_index; listUsers fills it, move and select change the position, and
 * showSelection then brings the avatar, buttons and online switch in line with it. Texts are
 * loaded when the window is shown and again when the arrows change the account. After an accepted
 * password the dialog sets the user directory, stores the automatic login if asked, runs the
 * online step and closes as accepted. The online hooks sit outside the dialog, because the
 * automatic login runs the same step without a window.
 */
#include "accounts/ui/LoginDialog.h"

#include "accounts/AccountNames.h"
#include "accounts/AccountStore.h"
#include "accounts/ui/AccountDialogs.h"
#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginFlow.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq::ui {

namespace {
const QString kSection = QStringLiteral("dialog_login");
// Side in pixels of the square avatar label; file pictures are scaled to it and the drawn initial
// fills it.
constexpr int kAvatarSize = 128;

QString tx(const char *key, const char *def)
{
    return translate(kSection, QString::fromLatin1(key), QString::fromUtf8(def));
}

// The one set of hooks in the program, handed out by reference so that setOnlineLoginHooks can
// assign to it. As a function-local static it is built on first use and does not depend on the
// initialisation order of other files.
OnlineLoginHooks &onlineHooks()
{
    static OnlineLoginHooks hooks;
    return hooks;
}

// The picture of an account without an avatar file: its initial on a coloured disc.
QPixmap initialPicture(const QString &name)
{
    QPixmap pix(kAvatarSize, kAvatarSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the name, so an account keeps its colour while the user pages through the
    // list. The remainder keeps it in the range 0 to 359: a hash of 725 gives hue 5.
    const QColor colour = QColor::fromHsv(int(qHash(name) % 360), 120, 200);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    // Leaves a margin of 4 pixels on each side: the disc is 120 wide in a picture of 128.
    p.drawEllipse(4, 4, kAvatarSize - 8, kAvatarSize - 8);
    QFont font = p.font();
    font.setPixelSize(kAvatarSize / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pix.rect(), Qt::AlignCenter, name.left(1).toUpper());
    return pix;
}

QLabel *newLabel(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}
} // namespace

// Replaces the whole set, so a later call drops the hooks of an earlier one. Call it before a
// Tlogin1 is built, since the constructor copies the icon.
void setOnlineLoginHooks(OnlineLoginHooks hooks)
{
    onlineHooks() = std::move(hooks);
}

// An installed login hook takes over the whole step, including what happens to the stored active
// flag. Without one only the flag is written, and a failure to write it does not affect the login.
// That path reads request.user, which must not be null.
void runOnlineLoginHandler(const OnlineLoginRequest &request)
{
    if (onlineHooks().login) {
        onlineHooks().login(request);
        return;
    }
    (void)writeOnlineActive(request.workingdir, request.user->username, request.online);
}

Tlogin1::Tlogin1(DirectorySet &dirs, LoggedInUser &user, QWidget *parent)
    : QDialog(parent)
    , m_dirs(dirs)
    , m_user(user)
    , m_avatar(newLabel(this, "avatarPicture"))
    , m_name(newLabel(this, "labelUserName"))
    , m_prev(newButton(this, "buttonPrev"))
    , m_next(newButton(this, "buttonNext"))
    , m_password(newPasswordEdit(this, "editPassword"))
    , m_recover(newLinkButton(this, "buttonRecoverPassword"))
    , m_newUser(newButton(this, "buttonNewUser"))
    , m_login(newButton(this, "buttonLogin"))
    , m_autoLogin(new QCheckBox(this))
    , m_online(new QCheckBox(this))
    , m_onlineAccount(new QToolButton(this))
    , m_passwordBox(newLabel(this, "labelPassword"))
    , m_optionsBox(newLabel(this, "labelOptions"))
    , m_autoLoginLabel(newLabel(this, "labelAutoLogin"))
    , m_onlineLabel(newLabel(this, "labelOnline"))
{
    setObjectName(QStringLiteral("login1"));
    setModal(true);
    m_autoLogin->setObjectName(QStringLiteral("checkAutoLogin"));
    m_online->setObjectName(QStringLiteral("checkOnline"));
    m_onlineAccount->setObjectName(QStringLiteral("Image2"));
    m_onlineAccount->setIcon(onlineHooks().accountIcon);
    m_onlineAccount->setIconSize(QSize(24, 24));
    m_onlineAccount->setAutoRaise(true);
    m_onlineAccount->setCursor(Qt::PointingHandCursor);
    m_onlineAccount->hide();
    buildLayout();
    applyBackground(this, m_dirs.picdir, pics::kLogin);
    // The arrows pass only a direction; move does the wrapping at both ends of the list.
    connect(m_prev, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { move(1); });
    // Return in the password field takes the same path as a click on the login button, which
    // showSelection disables while there is no account to log in.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (m_login->isEnabled())
            m_login->click();
    });
    connect(m_login, &QPushButton::clicked, this, &Tlogin1::onLogin);
    connect(m_recover, &QPushButton::clicked, this, &Tlogin1::onRecover);
    connect(m_newUser, &QPushButton::clicked, this, &Tlogin1::openNewAccount);
    connect(m_autoLogin, &QCheckBox::toggled, this, &Tlogin1::updateSwitchTexts);
    connect(m_online, &QCheckBox::toggled, this, &Tlogin1::updateSwitchTexts);
    connect(m_online, &QCheckBox::toggled, this, &Tlogin1::onlineSwitched);
    connect(m_onlineAccount, &QToolButton::clicked, this, &Tlogin1::editOnlineAccount);
    // Fills only the list and the position, so users() and selectedUser() answer before the window
    // is shown; the widgets follow in showEvent.
    listUsers();
}

void Tlogin1::buildLayout()
{
    setMinimumSize(640, 240);
    auto *layout = new QHBoxLayout(this);
    auto *chooser = new QVBoxLayout;
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold;"));
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(m_prev);
    arrows->addWidget(m_next);
    chooser->addWidget(m_avatar, 0, Qt::AlignHCenter);
    chooser->addWidget(m_name);
    chooser->addLayout(arrows);
    chooser->addStretch();
    auto *right = new QVBoxLayout;
    m_passwordBox->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_optionsBox->setStyleSheet(QStringLiteral("font-weight: bold;"));
    right->addWidget(m_passwordBox);
    auto *pwRow = new QHBoxLayout;
    pwRow->addWidget(m_password, 1);
    pwRow->addWidget(m_login);
    right->addLayout(pwRow);
    right->addWidget(m_recover, 0, Qt::AlignLeft);
    right->addWidget(m_optionsBox);
    auto *grid = new QGridLayout;
    grid->addWidget(m_autoLoginLabel, 0, 0);
    grid->addWidget(m_autoLogin, 0, 1);
    grid->addWidget(m_onlineLabel, 1, 0);
    grid->addWidget(m_online, 1, 1);
    grid->addWidget(m_onlineAccount, 1, 2);
    // The empty fourth column takes the spare width, which keeps label, switch and account icon
    // close together.
    grid->setColumnStretch(3, 1);
    right->addLayout(grid);
    right->addStretch();
    right->addWidget(m_newUser, 0, Qt::AlignRight);
    layout->addLayout(chooser);
    layout->addSpacing(16);
    layout->addLayout(right, 1);
    m_login->setDefault(false);
}

void Tlogin1::loadTexts()
{
    // A title bar has no mnemonics, so the caption goes through plainText and not through tx like
    // the button texts.
    setWindowTitle(plainText(kSection, QStringLiteral("caption"), QStringLiteral("Login...")));
    m_next->setText(tx("button_next", ">>"));
    m_prev->setText(tx("button_prev", "<<"));
    m_newUser->setText(tx("button_newuser", "Create new user account"));
    m_login->setText(tx("button_login", "Login"));
    m_passwordBox->setText(tx("box_password", "Enter your password"));
    m_recover->setText(tx("label_recoverpassword", "Password forgotten?"));
    m_optionsBox->setText(tx("box_options", "More options"));
    m_autoLoginLabel->setText(tx("label_autologin", "Login selected user automatically:"));
    m_onlineLabel->setText(tx("label_online", "Connect to online account:"));
    updateSwitchTexts();
    releaseLanguageFile();
}

// Called on each toggle and also by loadTexts, because the words beside the switches depend on
// both their state and the language.
void Tlogin1::updateSwitchTexts()
{
    m_autoLogin->setText(m_autoLogin->isChecked() ? tx("label_autologinon", "On")
                                                  : tx("label_autologinoff", "Off"));
    m_online->setText(m_online->isChecked() ? tx("label_onlineon", "Yes")
                                            : tx("label_onlineoff", "No"));
}

// An empty string stands for "no account": it is returned for position -1 and for a position
// beyond the list, and the callers test for it.
QString Tlogin1::selectedUser() const
{
    return m_index >= 0 && m_index < m_users.size() ? m_users.at(m_index) : QString();
}

void Tlogin1::listUsers()
{
    // Read before the list is cleared, as the name is looked up through m_users.
    const QString current = selectedUser();
    m_users.clear();
    for (const QString &name : listUserNames(m_dirs.workingdir)) {
        if (isDirectAccountName(name))
            m_users.append(name);
    }
    // Keeps the former selection if its name is still listed. If it is gone, indexOf gives -1 and
    // qMax turns that into 0, the first account; an empty list gets -1. The last logged-in user,
    // when listed, then takes precedence over both.
    m_index = m_users.isEmpty() ? -1 : qMax(0, int(m_users.indexOf(current)));
    select(getLastLoggedInUser(m_dirs.workingdir));
}

// A name that is not in the list leaves the position as it was, so callers need not check it
// first. The widgets are not updated here.
void Tlogin1::select(const QString &name)
{
    const int i = int(m_users.indexOf(name));
    if (i >= 0)
        m_index = i;
}

void Tlogin1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadTexts();
    if (m_users.isEmpty())
        openNewAccount();
    // Runs after the new-account dialog, which may have added the first account or been closed
    // without one. The list is tested a second time below for that reason.
    showSelection();
    if (m_users.isEmpty())
        Prompt::information(this, msg(MSG_NOUSERSFOUND));
    m_password->clear();
    m_password->setFocus();
}

// Brings the widgets in line with m_index. Without an account the chooser is hidden and login
// disabled, and the rest is skipped because there is no name to read data for.
void Tlogin1::showSelection()
{
    const QString name = selectedUser();
    const bool any = !name.isEmpty();
    m_avatar->setVisible(any);
    m_name->setVisible(any);
    m_prev->setVisible(any);
    m_next->setVisible(any);
    m_login->setEnabled(any);
    m_recover->setVisible(any && hasSecurityQuestion(m_dirs.workingdir, name));
    if (!any)
        return;
    m_name->setText(name);
    const QString avatar = loaduseravatar(m_dirs.workingdir, name);
    const QPixmap picture(avatar);
    // A missing or unreadable picture gives a null pixmap and is replaced by the drawn initial.
    // Others keep their proportions: 256 by 128 becomes 128 by 64.
    m_avatar->setPixmap(picture.isNull()
                            ? initialPicture(name)
                            : picture.scaled(kAvatarSize, kAvatarSize, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
    // Only the stored switch: the stored account itself is read once the password was accepted.
    m_entered.reset();
    m_online->setChecked(readOnlineActive(m_dirs.workingdir, name));
    // Called directly because setChecked emits toggled only when the state changes; two accounts
    // with the same stored switch would otherwise leave the icon's visibility unrefreshed.
    onlineSwitched();
    m_prev->setEnabled(m_users.size() > 1);
    m_next->setEnabled(m_users.size() > 1);
}

void Tlogin1::move(int step)
{
    if (m_users.isEmpty())
        return;
    // Adding the size keeps the sum from going negative. With three accounts, a step of -1 from
    // position 0 gives (0 - 1 + 3) % 3 = 2, and a step of 1 from position 2 gives 6 % 3 = 0.
    m_index = int((m_index + step + m_users.size()) % m_users.size());
    showSelection();
    // The dialog speaks the language of the account shown.
    m_dirs.userdir = accountDirectory(m_dirs.workingdir, selectedUser());
    // The directory has to be set before the texts and messages are loaded again, so that both
    // come from the newly shown account's language. m_dirs belongs to the caller, so paging
    // changes its userdir even before a login.
    LangContext::setUserDir(m_dirs.userdir);
    releaseLanguageFile();
    loadTexts();
    loadMessages();
}

void Tlogin1::openNewAccount()
{
    TnewUser1 dialog(m_dirs.workingdir, m_dirs.picdir, LangContext::defaultLangCode(), this);
    dialog.exec();
    listUsers();
    // Overrides the choice made by listUsers with the new account; if createdUser is not in the
    // list, that choice stands.
    select(dialog.createdUser());
    showSelection();
}

void Tlogin1::onLogin()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    // The progress window processes events while the login runs, so the dialog is disabled to keep
    // a second click from starting another login.
    setEnabled(false);
    const LoginResult r = loginWithProgress(m_dirs, name, m_password->text(), m_user, this);
    if (r == LoginResult::WrongPassword) {
        Prompt::warning(this, msg(MSG_LOGIN_FAILED));
    } else if (r == LoginResult::UnknownUser) {
        Prompt::information(this, msg(MSG_USERNOTFOUND));
        // The chosen account was not found, so the list is read again and the display moved to an
        // account that is still there.
        listUsers();
        showSelection();
    } else {
        m_dirs.userdir = m_user.userdir;
        LangContext::setUserDir(m_dirs.userdir);
        if (m_autoLogin->isChecked()) {
            // Needs the typed password once more, so the field must not be cleared before this
            // point. A failure is reported but does not undo the login.
            if (saveAutoLogin(m_dirs.workingdir, name, m_password->text()))
                Prompt::information(this, msg(MSG_AUTOLOGIN_TURNON));
            else
                Prompt::error(this, msg(MSG_AUTOLOGIN_FAILED));
        }
        // The request points into m_entered, which is reset right after the call, so the pointer
        // holds only while the handler runs.
        runOnlineLoginHandler({m_dirs.workingdir, &m_user, m_online->isChecked(),
                               m_entered ? &*m_entered : nullptr, this});
        m_entered.reset();
        // Set before accept, since runLoginFlow asks angemeldet() and not the result code of exec.
        m_angemeldet = true;
        accept();
    }
    // Comes before the focus is set below, because a disabled widget cannot take it.
    setEnabled(true);
    // A wrong password is typed again from scratch, not edited in a field the user cannot read.
    if (r == LoginResult::WrongPassword) {
        m_password->clear();
        m_password->setFocus();
    }
}

// Turning the switch drops an account typed into the pop-up: the pop-up is opened again after it.
void Tlogin1::onlineSwitched()
{
    m_entered.reset();
    m_onlineAccount->setVisible(m_online->isChecked() && bool(onlineHooks().editCredentials));
}

void Tlogin1::editOnlineAccount()
{
    if (!onlineHooks().editCredentials || selectedUser().isEmpty())
        return;
    // The pop-up edits a copy, so cancelling it keeps what was typed earlier.
    OnlineCredentials credentials = m_entered.value_or(OnlineCredentials{});
    if (!onlineHooks().editCredentials(m_onlineAccount, &credentials))
        return;
    if (credentials.mail.isEmpty() && credentials.password.isEmpty())
        m_entered.reset(); // nothing typed: the stored account
    else
        m_entered = credentials;
}

void Tlogin1::onRecover()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    const RecoveryData data = readRecoveryData(m_dirs.workingdir, name);
    TrecPW1 dialog(m_dirs.picdir, data.quest, data.answer, data.pw, this);
    dialog.exec();
}

} // namespace lrvzq::ui
