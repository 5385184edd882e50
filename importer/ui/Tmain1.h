#pragma once

#include "accounts/LoggedInUser.h"
#include "importer/LegacyImport.h"
#include "startup/DirectorySet.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace lrvzq::legacy {

// The importer of the predecessor's day archives: credentials, data folder, days, import, result.
// The source folder is only read. While the import runs the window cannot be closed.
class Tmain1 : public QWidget
{
    Q_OBJECT
public:
    explicit Tmain1(const DirectorySet &dirs, QWidget *parent = nullptr);

    // The diary's hand-over: selects the user named (any case) and, with a password, runs "Next"
    // once. A name that is not an account selects nothing.
    void applyCredentials(const QString &userName, const SecretString &password);

    int step() const { return m_step; } // 1 to 5
    bool importRunning() const { return m_running; }
    const legacyimport::Summary &summary() const { return m_summary; }

    // Asks for a day's archive password (the default shows TenterPW1); tests replace it.
    void setPasswordAsker(legacyimport::PasswordAsker asker) { m_asker = std::move(asker); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DirectorySet m_dirs;
    LoggedInUser m_user;
    int m_step = 1;
    bool m_running = false;
    legacyimport::Summary m_summary;
    legacyimport::PasswordAsker m_asker;

    QLabel *m_title = nullptr;
    QLabel *m_stepText = nullptr;
    QGroupBox *m_groups[5] = {};
    QComboBox *m_users = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_browse = nullptr;
    QListWidget *m_days = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QListWidget *m_results = nullptr;
    QLabel *m_notes[4] = {};
    QPushButton *m_help = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;

    void buildUi();
    void applyTexts();
    void showStep(int step);
    void ForwardButtonClick();
    void BackButtonClick();
    void HelpButtonClick();
    void AdvGlowButton1Click();
    void Edit1Change();
    void Edit2Change();
    void CheckListBox1ClickCheck();

    void checkCredentials();
    void listDays();
    void runImport();
    void showResult();
};

} // namespace lrvzq::legacy
