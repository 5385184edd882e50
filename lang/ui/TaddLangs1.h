#pragma once

#include "lang/Language.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace lrvzq {

class DownloadPage;
class LanguageDownloadService;

// Management of the installed language files and, when a download service is given, of the
// downloadable ones. The language in use cannot be removed.
class TaddLangs1 : public QDialog
{
    Q_OBJECT
public:
    explicit TaddLangs1(QWidget *parent = nullptr, const QString &picdir = QString(),
                        LanguageDownloadService *downloads = nullptr);

    QComboBox *installedList() const { return m_installed; }
    QPushButton *removeButton() const { return m_remove; }
    QPlainTextEdit *headerText() const { return m_header; }
    QListWidget *downloadList() const;
    QPushButton *installButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    LanguageDownloadService *m_downloads;
    QList<langInfo> m_languages;
    QList<langInfoDB> m_offered;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_installed = nullptr;
    QPushButton *m_remove = nullptr;
    QPlainTextEdit *m_header = nullptr;
    DownloadPage *m_page = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_ok = nullptr;

    // Texts kept for later messages and labels.
    QString m_msgDelete, m_msgNone, m_labelVersion, m_labelAuthor, m_labelName, m_labelWeb;

    void buildUi(const QString &picdir);
    void loadTexts();
    void enterPage(int index);
    void enterInstalledPage();
    void showHeader();
    void removeSelected();
    void enterDownloadPage();
    void installSelected();
};

} // namespace lrvzq
