/*
 * Builds the modal account dialogs: creating a user, its security question, password recovery, and
 * changes of password, question and avatar. The constructors lay out their widgets through shared
 * helpers, and the handler behind the main button checks the input, acts and closes the dialog
 * with accept once its step went through. Changes that must reach the diary entries go through
 * runSecretsChange, which works on a copy of the user in another thread and copies it back
 * afterwards. A closing message, where there is one, belongs to the parent window, since the
 * dialog is hidden by then.
 */
#include "accounts/ui/AccountDialogs.h"

#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "accounts/AccountValidation.h"
#include "accounts/ui/AccountUi.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace lrvzq::ui {

namespace {
// Shared by the dialogs without a picture of their own; the password change and the two dialogs
// that change or add a question use others.
const QString kBackground = pics::kDialog;

// The default is decoded as UTF-8, so it may hold characters outside ASCII; keys are read as
// Latin-1 and should stay plain ASCII.
QString tx(const QString &section, const char *key, const char *def)
{
    return translate(section, QString::fromLatin1(key), QString::fromUtf8(def));
}

// Goes through plainText instead of translate. The dialogs use it for window titles, sub-captions
// and placeholders, where Qt shows an "&" as it is instead of reading it as the mark of a shortcut
// key.
QString ptx(const QString &section, const char *key, const char *def)
{
    return plainText(section, QString::fromLatin1(key), QString::fromUtf8(def));
}

// The common frame: caption, sub-caption, a body and the button row.
QVBoxLayout *frame(QDialog *dialog, const QString &section, const char *captionDefault,
                   const char *subDefault, const QString &picdir, const QString &background)
{
    // The new layout becomes the dialog's outer layout with the sub-caption as first row. Callers
    // append their body below it and finish with buttonRow. The label is a child of the dialog and
    // is freed with it.
    dialog->setModal(true);
    dialog->setWindowTitle(ptx(section, "caption", captionDefault));
    dialog->setMinimumSize(600, 375);
    auto *layout = new QVBoxLayout(dialog);
    auto *sub = new QLabel(ptx(section, "subcaption", subDefault), dialog);
    sub->setObjectName(QStringLiteral("labelSubcaption"));
    sub->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: bold;"));
    layout->addWidget(sub);
    applyBackground(dialog, picdir, background);
    return layout;
}

// Adds the bottom row and returns it, so callers append their buttons in the order they should
// appear. The stretch inside the row leaves help on the left and pushes later buttons to the
// right; the stretch in the layout keeps the row at the bottom. help may be null, as in the avatar
// dialog.
QHBoxLayout *buttonRow(QVBoxLayout *layout, QPushButton *help)
{
    auto *row = new QHBoxLayout;
    if (help)
        row->addWidget(help);
    row->addStretch();
    layout->addStretch();
    layout->addLayout(row);
    return row;
}

QPushButton *helpButton(QDialog *dialog, const QString &section, int topic)
{
    QPushButton *help = newButton(dialog, "buttonHelp");
    help->setText(tx(section, "button_help", "Help"));
    // dialog is the context object, so the connection ends with it. The button is its child, which
    // keeps the captured pointer valid for as long as a click can arrive.
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [help, topic] { showAccountHelp(help, topic); });
    return help;
}

// Plain reject is enough to cancel, because the dialogs write files only from the handler of their
// main button, not while the fields are being edited.
QPushButton *cancelButton(QDialog *dialog, const QString &section)
{
    QPushButton *cancel = newButton(dialog, "buttonCancel");
    cancel->setText(tx(section, "button_cancel", "Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return cancel;
}

void placeholder(QLineEdit *edit, const QString &section, const char *key, const char *def)
{
    edit->setPlaceholderText(ptx(section, key, def));
}

// Shows the message itself when one of the two texts is refused, so callers only have to stop on
// false. The wording comes from the section of the calling dialog.
bool storable(QWidget *dialog, const QString &section, const QString &a, const QString &b)
{
    if (isStorableSecret(a) && isStorableSecret(b))
        return true;
    Prompt::information(dialog,
                        tx(section, "msg_codepage",
                           "The question or answer contains characters that cannot be stored."));
    return false;
}

// Keeps a window open while its change runs (the window manager's close button included).
class CloseBlocker : public QObject
{
public:
    // Returning true ends the event here, so the dialog never sees the close request. Other events
    // return false and pass through, which keeps the window painting.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Close; }
};

// Nothing was changed: the error and why. Some entries kept the old secrets: the existing message.
void reportFailure(QWidget *dialog, bool accountChanged, const QString &error)
{
    // accountChanged is worked out by the callers from the user they got back. The result of the
    // change cannot tell them, as it is false in both cases.
    if (!accountChanged)
        Prompt::error(dialog, msg(MSG_ERROR) + QLatin1Char('\n') + error);
    else
        Prompt::error(dialog, translate(QStringLiteral("dialog_wait"), QStringLiteral("msg_failed"),
                                        QStringLiteral("Not all entries could be updated:"))
                                  + QLatin1Char(' ') + error);
}

// Progress from the worker, posted to the wait window: the first and the last entry always, in
// between at most every 40 ms, so that a large diary does not flood the event queue.
EntryUpdateProgress postedProgress(WaitWindow *wait)
{
    // The timer is shared, so copies of the returned function still follow one common limit.
    auto shown = std::make_shared<QElapsedTimer>();
    return [wait, shown](int done, int total) {
        // The timer is invalid until the first call, so that one passes, and done == total passes
        // too. In between, calls at 0, 15 and 45 ms post the first and the third: the second comes
        // only 15 ms after the last one shown.
        if (shown->isValid() && done < total && shown->elapsed() < 40)
            return;
        shown->start();
        // setProgress touches a widget and must run in the thread of the window, hence the queued
        // call. Calls still waiting when the window is destroyed are dropped by Qt with their
        // receiver.
        QMetaObject::invokeMethod(
            wait, [wait, done, total] { wait->setProgress(done, total); }, Qt::QueuedConnection);
    };
}

using SecretsChange
    = std::function<bool(LoggedInUser &user, const EntryUpdateProgress &progress, QString *error)>;

// Runs a change of the secrets on a worker thread with a copy of user. Meanwhile the wait window
// shows the progress of the entries and the dialog stays disabled but painted; the result and the
// changed user come back to this thread when the worker is done.
bool runSecretsChange(QDialog *dialog, LoggedInUser &user, const SecretsChange &change,
                      QString *error)
{
    WaitWindow wait(dialog);
    wait.show();
    dialog->setEnabled(false);
    CloseBlocker blocker;
    dialog->installEventFilter(&blocker);
    // The worker gets its own copy because the event loop below keeps this thread running, and
    // user must not change under code that reads it here.
    LoggedInUser changed = user;
    bool ok = false;
    QString reason;
    const EntryUpdateProgress progress = postedProgress(&wait);
    // The lambda refers to local variables of this function. That holds only because the function
    // does not return before worker->wait() has seen the thread end.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { ok = change(changed, progress, &reason); }));
    QEventLoop loop;
    // Connected before start, so the signal cannot be missed. It is emitted in the worker thread
    // and reaches the loop as a queued event, so even a change that ends at once stops the loop
    // only after exec has begun.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The loop can also end for another reason, such as the application quitting, and a QThread
    // must not be destroyed while it runs. After this call ok, reason and changed can be read
    // without a lock.
    worker->wait();
    dialog->removeEventFilter(&blocker);
    dialog->setEnabled(true);
    // Copied back after a failure too. When the account took the new secrets and only some entries
    // did not, the caller's user has to hold the new ones, and the callers compare it to tell the
    // two cases apart.
    user = changed;
    if (error)
        *error = reason;
    return ok;
}
} // namespace

// ---------------------------------------------------------------- security question of a new
// account

TquestDialog::TquestDialog(const QString &picdir, QWidget *parent)
    : QDialog(parent)
    , m_quest(newLineEdit(this, "editQuest"))
    , m_answer(newLineEdit(this, "editAnswer"))
    , m_next(newButton(this, "buttonNext"))
{
    // This dialog only collects two texts and writes nothing. TnewUser1 opens it while it prepares
    // the account and reads question() and answer() after it was accepted.
    setObjectName(QStringLiteral("quest1"));
    const QString s = QStringLiteral("dialog_entersecretquest");
    QVBoxLayout *layout = frame(this, s, "Your secret question", "Choose question && answer...",
                                picdir, kBackground);
    layout->addWidget(m_quest);
    layout->addWidget(m_answer);
    placeholder(m_quest, s, "edit_quest", "Please enter your secret question here");
    placeholder(m_answer, s, "edit_answer", "Please enter your secret answer here");
    m_next->setText(tx(s, "button_next", "Next"));
    m_next->setDefault(true);
    QHBoxLayout *row = buttonRow(layout, helpButton(this, s, 9));
    row->addWidget(m_next);
    row->addWidget(cancelButton(this, s));
    // Placed after the last text of the constructor, those set inside helpButton and cancelButton
    // included.
    releaseLanguageFile();
    connect(m_quest, &QLineEdit::textChanged, this, &TquestDialog::updateButtons);
    connect(m_answer, &QLineEdit::textChanged, this, &TquestDialog::updateButtons);
    connect(m_next, &QPushButton::clicked, this, &TquestDialog::onNext);
    // Nothing has been typed yet and textChanged has not fired, so this first call is what
    // disables Next.
    updateButtons();
}

QString TquestDialog::question() const
{
    return m_quest->text();
}
QString TquestDialog::answer() const
{
    return m_answer->text();
}

void TquestDialog::updateButtons()
{
    // Only tests that both fields hold something; whether the texts can be stored is left to
    // onNext, which can show a message.
    m_next->setEnabled(!m_quest->text().isEmpty() && !m_answer->text().isEmpty());
}

// Accepts only texts that fit the code page, so createTheAccount can use them without another
// check. After a refusal the dialog stays open with the typed texts still in place.
void TquestDialog::onNext()
{
    if (storable(this, QStringLiteral("dialog_entersecretquest"), question(), answer()))
        accept();
}

// ---------------------------------------------------------------- new account

TnewUser1::TnewUser1(const QString &workingdir, const QString &picdir,
                     const QString &defaultLangCode, QWidget *parent)
    : QDialog(parent)
    , m_workingdir(workingdir)
    , m_picdir(picdir)
    , m_langCode(defaultLangCode)
    , m_pages(new QStackedWidget(this))
    , m_name(newLineEdit(this, "editUsername"))
    , m_pw1(newPasswordEdit(this, "editPassword1"))
    , m_pw2(newPasswordEdit(this, "editPassword2"))
    , m_reasons(new QLabel(this))
    , m_avatars(new AvatarChooser(this))
    , m_quest(new QCheckBox(this))
    , m_next(newButton(this, "buttonNext"))
    , m_ownAvatar(newLinkButton(this, "buttonOwnAvatar"))
{
    setObjectName(QStringLiteral("newuser1"));
    m_pages->setObjectName(QStringLiteral("pages"));
    m_reasons->setObjectName(QStringLiteral("labelReasons"));
    m_quest->setObjectName(QStringLiteral("checkQuest"));
    const QString s = QStringLiteral("dialog_newuser");
    QVBoxLayout *layout
        = frame(this, s, "Create new user account", "Create user account", picdir, kBackground);
    // The order of the pages is fixed: onNext takes index 0 for the details and 1 for security,
    // and loadTexts sets the titles by the same indexes.
    m_pages->addWidget(buildDetailsPage());
    m_pages->addWidget(buildSecurityPage());
    layout->addWidget(m_pages);
    QHBoxLayout *row = buttonRow(layout, helpButton(this, s, 13));
    row->addWidget(m_next);
    row->addWidget(cancelButton(this, s));
    // Needs both pages in the stack, because it reaches the group boxes through m_pages.
    loadTexts();
    // The folder name is appended as it is, so picdir has to end in a slash.
    m_avatars->setChoicesFromFolder(picdir + QStringLiteral("avatars/"));
    // The lambda captures the pointer by value, so each field tells onEnter which one Enter was
    // pressed in.
    for (QLineEdit *e : {m_name, m_pw1, m_pw2}) {
        connect(e, &QLineEdit::textChanged, this, &TnewUser1::updateNext);
        connect(e, &QLineEdit::returnPressed, this, [this, e] { onEnter(e); });
    }
    connect(m_next, &QPushButton::clicked, this, &TnewUser1::onNext);
    connect(m_ownAvatar, &QPushButton::clicked, this, &TnewUser1::addOwnAvatar);
    // Sets the first state of Next, as no textChanged signal has fired for the empty fields.
    updateNext();
}

// Lays out the first page, with the fields and the reasons on the left and the avatar choice on
// the right. The widgets were created as children of the dialog; adding their layouts to the page
// makes them children of the page, so they are hidden with it when the stack moves on.
QWidget *TnewUser1::buildDetailsPage()
{
    auto *page = new QGroupBox(this);
    page->setObjectName(QStringLiteral("boxInfo"));
    auto *layout = new QHBoxLayout(page);
    auto *fields = new QVBoxLayout;
    fields->addWidget(m_name);
    fields->addWidget(m_pw1);
    fields->addWidget(m_pw2);
    fields->addWidget(m_reasons);
    fields->addStretch();
    auto *avatar = new QVBoxLayout;
    avatar->addWidget(m_avatars);
    avatar->addWidget(m_ownAvatar);
    avatar->addStretch();
    layout->addLayout(fields, 1);
    layout->addLayout(avatar);
    // Several reasons can be listed at once, and without wrapping a long line would widen the
    // dialog.
    m_reasons->setWordWrap(true);
    m_reasons->setStyleSheet(QStringLiteral("color: #a51d2d;"));
    return page;
}

// The second page holds only the check box and its help button. The question itself is asked
// later, in createTheAccount, when the box is still checked.
QWidget *TnewUser1::buildSecurityPage()
{
    auto *page = new QGroupBox(this);
    page->setObjectName(QStringLiteral("boxSecurity"));
    auto *layout = new QHBoxLayout(page);
    QPushButton *info = newButton(page, "buttonQuestInfo");
    info->setText(QStringLiteral("?"));
    info->setFixedWidth(28);
    connect(info, &QPushButton::clicked, this, [info] { showAccountHelp(info, 17); });
    layout->addWidget(m_quest, 1);
    layout->addWidget(info);
    return page;
}

void TnewUser1::loadTexts()
{
    const QString s = QStringLiteral("dialog_newuser");
    // The cast is valid because both build functions return a QGroupBox as a QWidget. A page of
    // another type would break it without a compiler error.
    static_cast<QGroupBox *>(m_pages->widget(0))->setTitle(tx(s, "box_info", "User details"));
    static_cast<QGroupBox *>(m_pages->widget(1))->setTitle(tx(s, "box_security", "Security"));
    placeholder(m_name, s, "edit_username", "Username");
    placeholder(m_pw1, s, "edit_password1", "Password");
    placeholder(m_pw2, s, "edit_password2", "Repeat password");
    m_ownAvatar->setText(tx(s, "label_own_avatar", "Add own avatar"));
    m_quest->setText(
        tx(s, "checkbox_quest", "Use a secure question/answer to restore password if lost"));
    m_next->setText(tx(s, "button_next", "Next"));
    releaseLanguageFile();
}

// Runs the complete validation on each change of a field, the look at the file system included, so
// a name that is already taken disables Next while it is being typed.
void TnewUser1::updateNext()
{
    QString reasons;
    const bool ok
        = validateNewAccount(m_workingdir, m_name->text(), m_pw1->text(), m_pw2->text(), &reasons);
    m_next->setEnabled(ok);
    // The reasons show once something was typed, so an empty form is not a wall of red.
    const bool typed
        = !m_name->text().isEmpty() || !m_pw1->text().isEmpty() || !m_pw2->text().isEmpty();
    // remove works on reasons itself and trimmed drops the last line break. With two broken rules
    // the text, tab, A, line break, tab, B, line break, tab, is shown as A and B on two lines
    // without indent.
    m_reasons->setText(ok || !typed ? QString() : reasons.remove(QLatin1Char('\t')).trimmed());
}

void TnewUser1::onEnter(QLineEdit *from)
{
    // Enter goes on from the repeat field, or from any field once both passwords are filled in and
    // equal. Otherwise it moves to the next field. When the form is ready to go on but Next is
    // disabled, nothing happens and the focus stays, with the reasons on display.
    if (from == m_pw2 || (!m_pw2->text().isEmpty() && m_pw2->text() == m_pw1->text())) {
        if (m_next->isEnabled())
            m_next->click();
        return;
    }
    focusNextChild();
}

void TnewUser1::onNext()
{
    // The first click only turns the page, so the account is made by the second one.
    if (m_pages->currentIndex() == 0) {
        m_pages->setCurrentIndex(1);
        return;
    }
    const QString s = QStringLiteral("dialog_newuser");
    QString reasons;
    // Validated again because updateNext ran at the last change of a field, and a folder of that
    // name may have appeared since then. Here the reasons keep their tabs, which indent them below
    // the first line of the message.
    if (!validateNewAccount(m_workingdir, m_name->text(), m_pw1->text(), m_pw2->text(), &reasons)) {
        Prompt::information(this,
                            tx(s, "msg_fail_main", "User account could not be created because")
                                + QLatin1Char('\n') + reasons);
        return;
    }
    createTheAccount();
}

// Gathers the input, asks for the question if wanted, and has createAccount do the work. After a
// failure the dialog stays open; as createAccount removes its half-made folder, the same name can
// be tried again.
void TnewUser1::createTheAccount()
{
    const QString s = QStringLiteral("dialog_newuser");
    NewAccount account;
    account.name = m_name->text();
    account.password = m_pw1->text();
    account.avatarPath = m_avatars->currentChoice();
    account.langCode = m_langCode;
    if (m_quest->isChecked()) {
        // Cancelling the question does not cancel the account: it is created without one, and the
        // check box is cleared to match. withQuestion is set only together with both texts.
        TquestDialog quest(m_picdir, this);
        if (quest.exec() == QDialog::Accepted) {
            account.withQuestion = true;
            account.question = quest.question();
            account.answer = quest.answer();
        } else {
            m_quest->setChecked(false);
        }
    }
    // No error text is requested, because the result alone chooses between the two messages below.
    const CreateAccountResult result = createAccount(m_workingdir, account);
    if (result == CreateAccountResult::FailedAvatar) {
        Prompt::error(this,
                      tx(s, "msg_error_avatar",
                         "There was an error while copying the user avatar. Account has not been "
                         "created correctly."));
        return;
    }
    if (result != CreateAccountResult::Created) {
        Prompt::error(this, tx(s, "msg_error_unknown",
                               "There was an unknown problem while creating the account."));
        return;
    }
    // Set only after success, so it stays unset when creation fails.
    m_created = account.name;
    const QString text = tx(s, "msg_success1", "User account for \"") + account.name
                         + tx(s, "msg_success2", "\" has been created.");
    accept();
    Prompt::information(parentWidget(), text);
}

void TnewUser1::addOwnAvatar()
{
    // The result is empty when there is no picture to add, and the choices then stay as they are.
    const QString path = askForAvatarPicture(
        this, ptx(QStringLiteral("dialog_newuser"), "dialog_fileopen", "All supported file types"));
    if (!path.isEmpty())
        m_avatars->addChoice(path, true);
}

// ---------------------------------------------------------------- password recovery

TrecPW1::TrecPW1(const QString &picdir, const QString &quest, const QString &answer,
                 const QString &pw, QWidget *parent)
    : QDialog(parent)
    , m_answer(answer)
    , m_pw(pw)
    , m_typed(newLineEdit(this, "editAnswer"))
{
    // Gets question, answer and password already decrypted from its caller and reads no file
    // itself. The question is shown read-only, so only the answer can be typed.
    setObjectName(QStringLiteral("recPW1"));
    const QString s = QStringLiteral("dialog_recoverpassword");
    QVBoxLayout *layout
        = frame(this, s, "Recover password", "Please answer the question...", picdir, kBackground);
    QLineEdit *question = newLineEdit(this, "editQuestion");
    question->setText(quest);
    question->setReadOnly(true);
    layout->addWidget(question);
    layout->addWidget(m_typed);
    placeholder(m_typed, s, "edit_answer", "Please enter your secret answer here");
    QPushButton *ok = newButton(this, "buttonOk");
    ok->setText(tx(s, "button_ok", "Show password"));
    ok->setDefault(true);
    QHBoxLayout *row = buttonRow(layout, helpButton(this, s, 10));
    row->addWidget(ok);
    row->addWidget(cancelButton(this, s));
    releaseLanguageFile();
    connect(ok, &QPushButton::clicked, this, &TrecPW1::onShowPassword);
    connect(m_typed, &QLineEdit::returnPressed, this, &TrecPW1::onShowPassword);
    m_typed->setFocus();
}

void TrecPW1::onShowPassword()
{
    const QString s = QStringLiteral("dialog_recoverpassword");
    // The answer must match exactly, upper and lower case and spaces included: "rex" is refused
    // for "Rex". The dialog stays open after a wrong answer.
    if (m_typed->text() != m_answer) {
        Prompt::error(this, tx(s, "msg_fail", "The answer is not correct!"));
        return;
    }
    // The text is put together before accept, and the message then opens over the parent window
    // instead of the hidden dialog.
    const QString text
        = tx(s, "msg_ok", "Answer is correct. Your password is:") + QLatin1Char(' ') + m_pw;
    accept();
    Prompt::information(parentWidget(), text);
}

// ---------------------------------------------------------------- change password

TchangePW1::TchangePW1(const QString &workingdir, const QString &picdir, LoggedInUser &user,
                       const AccountSecrets &secrets, QWidget *parent)
    : QDialog(parent)
    , m_workingdir(workingdir)
    , m_user(user)
    , m_secrets(secrets)
    , m_old(newPasswordEdit(this, "editOldPassword"))
    , m_new(newPasswordEdit(this, "editNewPassword"))
    , m_repeat(newPasswordEdit(this, "editNewPassword2"))
    , m_reencrypt(new QCheckBox(this))
    , m_apply(newButton(this, "buttonApply"))
{
    // m_user refers to the caller's object, so a changed password is visible to the caller as soon
    // as the dialog has stored it.
    setObjectName(QStringLiteral("changePW1"));
    const QString s = QStringLiteral("dialog_changePassword");
    QVBoxLayout *layout
        = frame(this, s, "Change password", "Change password...", picdir, pics::kDialogC);
    const std::pair<QLineEdit *, const char *> fields[]
        = {{m_old, "box_oldpassword"}, {m_new, "box_newpassword"}, {m_repeat, "box_newpassword2"}};
    // In the same order as fields; the loop pairs the two through i, so an entry added to one
    // needs its partner at the same place in the other.
    const char *defaults[] = {"Old password", "New password", "Repeat new password"};
    int i = 0;
    for (const auto &[edit, key] : fields) {
        auto *box = new QGroupBox(tx(s, key, defaults[i++]), this);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(edit);
        layout->addWidget(box);
    }
    auto *more = new QGroupBox(tx(s, "box_moreoptions", "More options"), this);
    auto *moreLayout = new QVBoxLayout(more);
    m_reencrypt->setObjectName(QStringLiteral("checkReencrypt"));
    m_reencrypt->setText(
        tx(s, "checkbox_reencrypt", "Encrypt all entries with the new password (recommended)"));
    // Checked at the start, so the entries are changed along with the account unless the user
    // decides against it.
    m_reencrypt->setChecked(true);
    moreLayout->addWidget(m_reencrypt);
    layout->addWidget(more);
    m_apply->setText(tx(s, "button_apply", "Change password"));
    QHBoxLayout *row = buttonRow(layout, helpButton(this, s, 6));
    row->addWidget(m_apply);
    row->addWidget(cancelButton(this, s));
    releaseLanguageFile();
    for (QLineEdit *e : {m_old, m_new, m_repeat}) {
        connect(e, &QLineEdit::textChanged, this, &TchangePW1::updateApply);
        connect(e, &QLineEdit::returnPressed, this, [this, e] { onEnter(e); });
    }
    connect(m_apply, &QPushButton::clicked, this, &TchangePW1::onApply);
    updateApply();
    m_old->setFocus();
}

// A lighter test than validatePasswordChange, which runs only on Apply. Typing "ab" twice enables
// the button, and the click is then refused because of the length.
void TchangePW1::updateApply()
{
    m_apply->setEnabled(!m_old->text().isEmpty() && !m_new->text().isEmpty()
                        && m_new->text() == m_repeat->text());
}

void TchangePW1::onEnter(QLineEdit *from)
{
    // Enter applies from any field once the button is enabled. Before that it moves on, except in
    // the last field, where it would lead away from the passwords.
    if (m_apply->isEnabled())
        m_apply->click();
    else if (from != m_repeat)
        focusNextChild();
}

void TchangePW1::onApply()
{
    const QString s = QStringLiteral("dialog_changePassword");
    QString reasons;
    // The old password is compared with the one held in memory since login, not with the file.
    if (!validatePasswordChange(m_user, m_old->text(), m_new->text(), m_repeat->text(), &reasons)) {
        Prompt::information(this,
                            tx(s, "msg_failed",
                               "Password could not be changed because of the following reason(s): ")
                                + QLatin1Char('\n') + reasons);
        return;
    }
    // Read once here and captured by value below, because the worker thread must not touch the
    // line edit.
    const QString password = m_new->text();
    // Without re-encryption only the account, and an autologin.ini naming this user, get the new
    // password, while the entries keep the old one. That touches one or two small files, so it
    // runs right here without a worker.
    if (!m_reencrypt->isChecked()) {
        if (!writePassword(m_workingdir, m_user, password)) {
            Prompt::error(this, msg(MSG_ERROR));
            return;
        }
    } else {
        QString error;
        // The change works on u, the copy that runSecretsChange passes in, and not on m_user,
        // which belongs to this thread.
        const auto change
            = [this, password](LoggedInUser &u, const EntryUpdateProgress &p, QString *e) {
                  return m_secrets.changePassword(u, password, p, e);
              };
        if (!runSecretsChange(this, m_user, change, &error)) {
            // m_user now holds what the account holds. If that is the new password, only some
            // entries failed, and the dialog goes on to close: another try from here would have to
            // give the new password as the old one. If not, nothing was changed and the dialog
            // stays open.
            const bool changed = m_user.userpw == password;
            reportFailure(this, changed, error);
            if (!changed)
                return;
        }
    }
    accept();
    Prompt::information(parentWidget(), tx(s, "msg_success", "Password was successfully changed."));
}

// ---------------------------------------------------------------- security question changes

bool storeSecurityQuestion(QDialog *dialog, const AccountSecrets &secrets, LoggedInUser &user,
                           const QString &question, const QString &answer, const QString &section)
{
    // Shared by the dialogs that change and that add a question. True means that the account holds
    // the new question and answer, even when some entries could not be updated; the user has been
    // told about those by then, so callers just close.
    if (!storable(dialog, section, question, answer))
        return false;
    QString error;
    // Capturing by reference is enough, because runSecretsChange does not return before the worker
    // has ended and the arguments live until then.
    const auto change = [&](LoggedInUser &u, const EntryUpdateProgress &p, QString *e) {
        return secrets.changeQuestion(u, question, answer, p, e);
    };
    if (runSecretsChange(dialog, user, change, &error))
        return true;
    // Both texts must match what was asked for, since an account that kept its old values leaves
    // user with the old pair.
    const bool changed = user.quest == question && user.answer == answer;
    reportFailure(dialog, changed, error);
    return changed;
}

TchangeQuest1::TchangeQuest1(const QString &workingdir, const QString &picdir, LoggedInUser &user,
                             const AccountSecrets &secrets, QWidget *parent)
    : QDialog(parent)
    , m_user(user)
    , m_secrets(secrets)
    , m_oldAnswer(newLineEdit(this, "editOldAnswer"))
    , m_newQuest(newLineEdit(this, "editNewQuestion"))
    , m_newAnswer(newLineEdit(this, "editNewAnswer"))
    , m_apply(newButton(this, "buttonApply"))
{
    // Shows the old question and asks for its answer before a new pair can be set.
    setObjectName(QStringLiteral("changeQuest1"));
    const QString s = QStringLiteral("dialog_changeSecurityQuest");
    // The old question and the answer to compare with are read from user.ini when the dialog
    // opens, not taken from user.
    const RecoveryData stored = readRecoveryData(workingdir, user.username);
    m_storedAnswer = stored.answer;
    QVBoxLayout *layout = frame(this, s, "Change security question", "Change security question...",
                                picdir, pics::kDialogD);
    auto *oldBox = new QGroupBox(tx(s, "box_oldquest", "Old question && answer"), this);
    auto *oldLayout = new QVBoxLayout(oldBox);
    QLineEdit *oldQuest = newLineEdit(this, "editOldQuestion");
    oldQuest->setText(stored.quest);
    oldQuest->setReadOnly(true);
    placeholder(oldQuest, s, "hint_oldquest", "Old security question");
    placeholder(m_oldAnswer, s, "hint_oldanswer", "Old answer for old security question");
    oldLayout->addWidget(oldQuest);
    oldLayout->addWidget(m_oldAnswer);
    auto *newBox = new QGroupBox(tx(s, "box_newquest", "New question && answer"), this);
    auto *newLayout = new QVBoxLayout(newBox);
    placeholder(m_newQuest, s, "hint_newquest", "New security question");
    placeholder(m_newAnswer, s, "hint_newanswer", "New answer for new security question");
    newLayout->addWidget(m_newQuest);
    newLayout->addWidget(m_newAnswer);
    layout->addWidget(oldBox);
    layout->addWidget(newBox);
    m_apply->setText(tx(s, "button_apply", "Apply"));
    QHBoxLayout *row = buttonRow(layout, helpButton(this, s, 18));
    row->addWidget(m_apply);
    row->addWidget(cancelButton(this, s));
    releaseLanguageFile();
    // Serves as the slot of all three fields and is called once at the end for the empty form. Qt
    // lets a slot take fewer arguments than the signal sends, so the new text is simply left out.
    auto update = [this] {
        m_apply->setEnabled(!m_oldAnswer->text().isEmpty() && !m_newQuest->text().isEmpty()
                            && !m_newAnswer->text().isEmpty());
    };
    for (QLineEdit *e : {m_oldAnswer, m_newQuest, m_newAnswer})
        connect(e, &QLineEdit::textChanged, this, update);
    connect(m_apply, &QPushButton::clicked, this, &TchangeQuest1::onApply);
    update();
}

void TchangeQuest1::onApply()
{
    const QString s = QStringLiteral("dialog_changeSecurityQuest");
    // Compared exactly, as in password recovery, and before anything is written. A wrong answer
    // leaves all fields as they are for another try.
    if (m_oldAnswer->text() != m_storedAnswer) {
        Prompt::information(
            this, tx(s, "msg_failed", "The answer for the old security question is wrong."));
        return;
    }
    // Messages about a refusal or a failure have been shown inside the call, so false only means
    // that the dialog stays open.
    if (!storeSecurityQuestion(this, m_secrets, m_user, m_newQuest->text(), m_newAnswer->text(), s))
        return;
    accept();
    Prompt::information(parentWidget(),
                        tx(s, "msg_success", "Security question has been changed."));
}

TaddSecQuest1::TaddSecQuest1(const QString &picdir, LoggedInUser &user,
                             const AccountSecrets &secrets, QWidget *parent)
    : QDialog(parent)
    , m_user(user)
    , m_secrets(secrets)
    , m_quest(newLineEdit(this, "editQuestion"))
    , m_answer(newLineEdit(this, "editAnswer"))
    , m_apply(newButton(this, "buttonApply"))
{
    // The counterpart of TchangeQuest1 for an account without a question: there is no old answer
    // to ask for, so two filled fields are enough to enable Apply.
    setObjectName(QStringLiteral("addSecQuest1"));
    const QString s = QStringLiteral("dialog_addSecurityQuest");
    QVBoxLayout *layout = frame(this, s, "Enter security question", "Enter security question...",
                                picdir, pics::kDialogF);
    auto *box = new QGroupBox(tx(s, "box_caption", "New question && answer for security"), this);
    auto *boxLayout = new QVBoxLayout(box);
    placeholder(m_quest, s, "hint_question", "Security question");
    placeholder(m_answer, s, "hint_answer", "Secret answer");
    boxLayout->addWidget(m_quest);
    boxLayout->addWidget(m_answer);
    layout->addWidget(box);
    m_apply->setText(tx(s, "button_apply", "Apply"));
    QHBoxLayout *row = buttonRow(layout, helpButton(this, s, 18));
    row->addWidget(m_apply);
    row->addWidget(cancelButton(this, s));
    releaseLanguageFile();
    auto update = [this] {
        m_apply->setEnabled(!m_quest->text().isEmpty() && !m_answer->text().isEmpty());
    };
    connect(m_quest, &QLineEdit::textChanged, this, update);
    connect(m_answer, &QLineEdit::textChanged, this, update);
    connect(m_apply, &QPushButton::clicked, this, &TaddSecQuest1::onApply);
    update();
}

void TaddSecQuest1::onApply()
{
    const QString s = QStringLiteral("dialog_addSecurityQuest");
    // The same path as in TchangeQuest1, so the code page check, the worker thread and the
    // handling of a partly finished update are shared.
    if (!storeSecurityQuestion(this, m_secrets, m_user, m_quest->text(), m_answer->text(), s))
        return;
    accept();
    Prompt::information(
        parentWidget(),
        tx(s, "msg_success", "Question and answer for password recovery was set successfully."));
}

// ---------------------------------------------------------------- change avatar

TchangeAvatar1::TchangeAvatar1(const QString &picdir, const LoggedInUser &user, QWidget *parent)
    : QDialog(parent)
    , m_userdir(user.userdir)
    , m_avatars(new AvatarChooser(this))
{
    // Takes only the folder from user, as a new avatar changes nothing that LoggedInUser holds.
    // The outer layout is built here and not by frame, so there is no sub-caption and no minimum
    // size.
    setObjectName(QStringLiteral("changeAvatar1"));
    const QString s = QStringLiteral("dialog_changeAvatar");
    setModal(true);
    setWindowTitle(ptx(s, "caption", "Change avatar"));
    applyBackground(this, picdir, kBackground);
    auto *layout = new QVBoxLayout(this);
    auto *pictures = new QHBoxLayout;
    auto *current = new QVBoxLayout;
    current->addWidget(new QLabel(tx(s, "label_currentavatar", "Current avatar"), this));
    auto *currentPicture = new QLabel(this);
    currentPicture->setObjectName(QStringLiteral("currentAvatar"));
    currentPicture->setFixedSize(96, 96);
    // The size passed here matches the fixed size of the label.
    showPicture(currentPicture, findAvatarFile(m_userdir), 96);
    current->addWidget(currentPicture);
    auto *chooser = new QVBoxLayout;
    chooser->addWidget(new QLabel(tx(s, "label_newavatar", "Choose new avatar"), this));
    chooser->addWidget(m_avatars);
    QPushButton *own = newLinkButton(this, "buttonOwnAvatar");
    own->setText(tx(s, "label_ownavatar", "Add a custom avatar"));
    chooser->addWidget(own);
    pictures->addLayout(current);
    pictures->addStretch();
    pictures->addLayout(chooser);
    layout->addLayout(pictures);
    QPushButton *apply = newButton(this, "buttonApply");
    apply->setText(tx(s, "button_apply", "Change avatar"));
    // There is no help topic for this dialog, so the row starts with the stretch.
    QHBoxLayout *row = buttonRow(layout, nullptr);
    row->addWidget(apply);
    row->addWidget(cancelButton(this, s));
    // Read together with the other texts and captured by value below, so that a later click on the
    // link needs no further translation.
    const QString filterName = ptx(s, "dialog_filefilters", "Supported picture formats");
    releaseLanguageFile();
    m_avatars->setChoicesFromFolder(picdir + QStringLiteral("avatars/"));
    connect(own, &QPushButton::clicked, this, [this, filterName] {
        const QString path = askForAvatarPicture(this, filterName);
        if (!path.isEmpty())
            m_avatars->addChoice(path, true);
    });
    connect(apply, &QPushButton::clicked, this, &TchangeAvatar1::onApply);
    // The folder was loaded before choiceChanged is connected, so the first state has to come from
    // the number of choices. From then on the signal decides, and an empty path disables the
    // button.
    apply->setEnabled(m_avatars->count() > 0);
    connect(m_avatars, &AvatarChooser::choiceChanged, apply,
            [apply](const QString &p) { apply->setEnabled(!p.isEmpty()); });
}

void TchangeAvatar1::onApply()
{
    // changeAvatar copies the new picture before it moves the old one, so the dialog can stay open
    // after a failure and let the user pick another. Success closes it without a message.
    if (!changeAvatar(m_userdir, m_avatars->currentChoice())) {
        Prompt::error(this, msg(MSG_ERROR));
        return;
    }
    accept();
}

} // namespace lrvzq::ui
