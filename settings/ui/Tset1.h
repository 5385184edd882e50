#pragma once

#include "richtext/HeaderTemplate.h"
#include "settings/ui/SettingsApply.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace lrvzq {

class RichEdit;

// What the settings dialog needs from the running program.
struct SettingsContext
{
    QString userdir; // ends in "/"
    QString curdir;  // program directory: the installed default print header
    QString dBookDir;

    // Copy of the main window's voice list. Empty: the program knows no voices, so the stored
    // Voices/selVoice stays as it is.
    QStringList voices;

    struct Design
    {
        QString name;
        QString
            background; // file name relative to dBookDir ("book_1.png" when the design names none)
    };
    QList<Design> designs; // in directory order; empty: DD/name stays as stored

    // The saved entry open in the main window, for the header preview; none when not set.
    bool entryOpened = false;
    HeaderValues openedEntry;

    // The online client's current account data; none while the program has no online client, and
    // then the [online] keys stay exactly as stored (the group is disabled).
    struct OnlineAccount
    {
        QString mail;
        QString password;
        bool active = false;
    };
    std::optional<OnlineAccount> online;

    // Actions of other dialogs; a missing one leaves its button without effect.
    std::function<void()> moveWorkingDirectory;
    std::function<bool()>
        changeAvatar; // true when a new avatar was stored (main window reloads it)
    std::function<void()> changePassword;
    std::function<void()> changeSecurityQuestion;
    std::function<void()> addSecurityQuestion;
    // Stores the online group and logs in (active) or off: the online client's own writing
    // (mail and pwd in one cipher run, under the account's write lock). None: the dialog stores
    // the keys itself. False with error when they could not be stored.
    std::function<bool(QWidget *dialog, const OnlineAccount &account, QString *error)>
        saveOnlineAccount;
};

// The program's online client for every settings dialog whose context carries no online account
// (the online part installs it once): the account it holds now and what saving does.
struct OnlineAccountClient
{
    std::function<SettingsContext::OnlineAccount()> current;
    std::function<bool(QWidget *dialog, const SettingsContext::OnlineAccount &account,
                       QString *error)>
        save;
};
void setOnlineAccountClient(OnlineAccountClient client);

// The settings dialog. Create it, loadsettings(), optionally switchToTab(), exec().
class Tset1 : public QDialog
{
    Q_OBJECT
public:
    enum Page {
        General = 0,
        User = 1,
        Security = 2,
        Printer = 3,
        Audio = 4,
        Internet = 6,
        DiaryDesign = 7
    };

    Tset1(const SettingsContext &context, SettingsTarget *target, QWidget *parent = nullptr);

    void loadsettings();
    [[nodiscard]] bool savesettings(QString *error = nullptr);
    // Shows page index (−1: none) and hides the one shown before.
    void switchToTab(int index);
    int currentTab() const { return m_currentTab; }
    // The dialog's state as the main window takes it.
    AppliedSettings appliedSettings() const;

    // Save & apply: save, apply, confirm, close with OK. Stays open when saving failed.
    void saveAndApply();
    // Header editor commands.
    void insertPlaceholder(const QString &placeholder);
    void restoreDefaultHeader();
    void changeHeaderFont();
    void changeDefaultFont();
    void refreshPreview();

    // Controls, named after their language keys (object names alike) for the tests and the texts.
    QStackedWidget *pages = nullptr;
    QPushButton *btn_apply = nullptr;
    QPushButton *btn_cancel = nullptr;
    QPushButton *btn_workingdir = nullptr;
    QPushButton *btn_font = nullptr;
    QCheckBox *checkbox_savesettingsonquit = nullptr; // autosave
    QCheckBox *checkbox_autoopen = nullptr;           // autoload
    QCheckBox *checkbox_hints = nullptr;
    QCheckBox *checkbox_fade = nullptr;
    QCheckBox *checkbox_winpos = nullptr;
    QCheckBox *checkbox_menus = nullptr;
    QCheckBox *checkbox_count = nullptr;
    QPushButton *btn_changeavatar = nullptr;
    QComboBox *compressionList = nullptr;
    QPushButton *btn_changepw = nullptr;
    QPushButton *btn_changequest = nullptr;
    QPushButton *btn_addquest = nullptr;
    QSpinBox *spinTop = nullptr;
    QSpinBox *spinRight = nullptr;
    QSpinBox *spinLeft = nullptr;
    QSpinBox *spinBottom = nullptr;
    QCheckBox *checkbox_newpage = nullptr;
    QCheckBox *checkbox_insertheader = nullptr;
    QCheckBox *checkbox_blankafterheader = nullptr;
    RichEdit *headerEditor = nullptr;
    QPushButton *label_printerfont = nullptr;
    QToolButton *placeholderButton = nullptr;
    QMenu *placeholderMenu = nullptr;
    QGroupBox *box_printerpreview = nullptr;
    RichEdit *headerPreview = nullptr;
    QComboBox *voiceList = nullptr;
    QRadioButton *autoupdate_option1 = nullptr;
    QRadioButton *autoupdate_option2 = nullptr;
    QRadioButton *autoupdate_option3 = nullptr;
    QGroupBox *box_onlineaccount = nullptr;
    QCheckBox *checkbox_activeonline = nullptr;
    QLineEdit *mailEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QComboBox *designList = nullptr;
    QLabel *designPicture = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildUserPage();
    QWidget *buildSecurityPage();
    QWidget *buildPrinterPage();
    QWidget *buildHeaderGroup();
    QWidget *buildAudioPage();
    QWidget *buildInternetPage();
    QWidget *buildDesignPage();
    QWidget *buildPageButtons();
    void buildPlaceholderMenu();
    void loadTexts();
    void loadHeaderFile(const QString &path);
    void showDesignPicture();
    void onlineBoxToggled(bool on);
    [[nodiscard]] bool saveOnlineAccount(QString *error);

    SettingsContext m_ctx;
    SettingsTarget *m_target = nullptr;
    int m_currentTab = -1;
    int m_lastMenu = 0;
    int m_lastTab = 0;
    QWidget *m_emptyPage = nullptr;
    QList<QWidget *> m_pageWidgets; // by page index; null for unused indices
    QList<QPair<QAbstractButton *, int>> m_pageButtons;
    struct TextRef
    {
        QObject *widget;
        const char *key;
        const char *englishDefault;
    };
    QList<TextRef> m_texts; // every caption loaded by loadTexts()
    template<typename W> W *named(W *widget, const char *key, const char *englishDefault = nullptr);
};

// Creates the dialog, loads it, shows page tab (−1 for none) and runs it modally.
// Returns QDialog::Accepted after Save & apply.
int openSettingsDialog(QWidget *parent, const SettingsContext &context, SettingsTarget *target,
                       int tab);

// applySettings with the state of a loaded dialog.
void applySettings(const Tset1 &dialog, SettingsTarget *target);

} // namespace lrvzq
