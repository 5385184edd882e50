#pragma once

#include "accounts/LoggedInUser.h"
#include "importer_ext/DtbImport.h"
#include "startup/DirectorySet.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lrvzq::importext {

// The import wizard for "Digitales Tagebuch" exports: source, files, target account, import,
// result. Nothing is written before the account's password is checked; while the import runs the
// window cannot be closed and no step can be left.
class Tmain1 : public QWidget
{
    Q_OBJECT
public:
    enum Step { StepSource, StepFiles, StepTarget, StepImport, StepFinish };

    // dirs.workingdir holds the accounts; the diary is started from dirs.curdir.
    explicit Tmain1(const DirectorySet &dirs, QWidget *parent = nullptr);

    // Starts the diary at the end; the default starts dirs.curdir + "lorvenda_zq" when no diary
    // holds its mutex. Returns whether it was started.
    using DiaryLauncher = std::function<bool()>;
    void setDiaryLauncher(DiaryLauncher launcher) { m_launcher = std::move(launcher); }

    Step step() const { return m_step; }
    bool importRunning() const { return m_running; }
    const dtbimport::Summary &summary() const { return m_summary; }
    QString importDirectory() const { return m_importDirectory; }

    // The default launcher's rule: the diary beside the wizard, only when none is running.
    static bool startDiaryIfNotRunning(const QString &curdir);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DirectorySet m_dirs;
    QString m_importDirectory;
    LoggedInUser m_user;
    Step m_step = StepSource;
    bool m_running = false;
    dtbimport::Summary m_summary;
    DiaryLauncher m_launcher;

    QLabel *m_stepTitle[2] = {};
    QLabel *m_stepDescr[2] = {};
    QStackedWidget *m_pages = nullptr;
    QRadioButton *m_source = nullptr;
    QListWidget *m_files = nullptr;
    QListWidget *m_users = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_current = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QListWidget *m_imported = nullptr;
    QLabel *m_failedLabel = nullptr;
    QListWidget *m_failed = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_finish = nullptr;

    void buildUi();
    QWidget *buildSourcePage();
    QWidget *buildFilesPage();
    QWidget *buildTargetPage();
    QWidget *buildImportPage();
    QWidget *buildFinishPage();
    void applyTexts();
    void showStep(Step step);
    void setButtons();

    void buttonGoOnClick();
    void buttonGoBackClick();
    void digiTBCheckListBoxClickCheck();
    void FinishButtonClick();
    void Label1Click();
    void Label7Click();
    void Label8Click();

    void chooseDirectory();
    void fillUsers();
    void checkTargetAndImport();
    void runImport();
    void showResult();
};

} // namespace lrvzq::importext
