#pragma once

#include "spelling/Dictionaries.h"

#include "lang/Language.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace lrvzq {

class DictionaryDownloadService;
class DownloadPage;

// One package of the web service's list. The list has the layout of the language list, whose
// reader it shares; "www" stays empty.
using dicInfoDB = langInfoDB;

// The dictionary manager: the installed packages and system dictionaries with their description,
// removing and installing packages, and the page of the packages the web service offers (which
// says that downloading is not available when there is no download service).
class TaddDicLangs1 : public QDialog
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Why dict cannot be removed now (in use by the check dialog); empty when it can.
        std::function<QString(const dicInfo &)> refuseRemoval;
        // Runs before dict's package file is removed or replaced (unloads it when loaded).
        std::function<void(const dicInfo &)> releasing;
    };

    // Without downloads, the default service (defaultDictionaryDownloadService) is used.
    TaddDicLangs1(QWidget *parent, const QString &dicDir, const QStringList &systemDirs,
                  const QString &picdir, Hooks hooks,
                  DictionaryDownloadService *downloads = nullptr);

    // A package was installed or removed while the manager was open.
    bool dictionariesChanged() const { return m_changed; }

    QComboBox *installedList() const { return m_installed; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *installFileButton() const { return m_installFile; }
    QPlainTextEdit *descriptionText() const { return m_description; }
    QLabel *remark() const { return m_remark; }
    DownloadPage *downloadPage() const { return m_page; }
    QLabel *notAvailableLabel() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi(const QString &picdir);
    void loadTexts();
    void enterInstalledPage();
    void showDescription();
    void removeSelected();
    void installFromFile();
    // Whether a package may be stored under name: when one of that name is installed, the user
    // is asked and the package is let go of. replacing tells whether one is replaced.
    bool mayStoreAs(const QString &name, bool *replacing);
    void selectInstalled(const QString &name);
    const dicInfo *selected() const;
    void enterPage(int index);
    void enterDownloadPage();
    void installSelected();

    QString m_dicDir;
    QStringList m_systemDirs;
    Hooks m_hooks;
    DictionaryDownloadService *m_downloads;
    QList<dicInfo> m_dicts;
    QList<dicInfoDB> m_offered;
    bool m_changed = false;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_installed = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_installFile = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLabel *m_remark = nullptr;
    DownloadPage *m_page = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace lrvzq
