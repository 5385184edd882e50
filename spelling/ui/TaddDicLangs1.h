#pragma once

#include "spelling/Dictionaries.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace lrvzq {

// The dictionary manager: the installed packages and system dictionaries with their description,
// removing and installing packages, and the page of downloadable dictionaries (which says that
// downloading is not available until the web client offers it).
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

    TaddDicLangs1(QWidget *parent, const QString &dicDir, const QStringList &systemDirs,
                  const QString &picdir, Hooks hooks);

    // A package was installed or removed while the manager was open.
    bool dictionariesChanged() const { return m_changed; }

    QComboBox *installedList() const { return m_installed; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *installFileButton() const { return m_installFile; }
    QPlainTextEdit *descriptionText() const { return m_description; }
    QLabel *remark() const { return m_remark; }
    QLabel *notAvailableLabel() const { return m_notAvailable; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi(const QString &picdir);
    void loadTexts();
    void enterInstalledPage();
    void showDescription();
    void removeSelected();
    void installFromFile();
    const dicInfo *selected() const;

    QString m_dicDir;
    QStringList m_systemDirs;
    Hooks m_hooks;
    QList<dicInfo> m_dicts;
    bool m_changed = false;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_installed = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_installFile = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLabel *m_remark = nullptr;
    QListWidget *m_www = nullptr;
    QLabel *m_notAvailable = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace lrvzq
