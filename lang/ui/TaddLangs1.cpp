/*
 * Lets the user view and remove installed language files and fetch further ones through a download
 * service. Showing the dialog loads its texts and then fills the current tab; changing tabs fills
 * the other. Each page pairs a visible list with a data list, m_languages or m_offered, and a row
 * number is used as index into both, so the two must change together. The download steps do
 * nothing when there is no service.
 */
#include "lang/ui/TaddLangs1.h"

#include "lang/ui/DownloadPage.h"
#include "lang/ui/HelpPopup.h"
#include "lang/ui/LanguageDownloadService.h"
#include "platform/ui/WidgetHelpers.h"

#include "lang/LangContext.h"
#include "lang/Translate.h"

#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

const char kSection[] = "addLanguages";
constexpr int kHelpTopic = 27;

// Keys are read as Latin-1 but the English defaults as UTF-8, so only the default text may hold
// characters outside Latin-1.
QString t(const char *key, const char *english)
{
    return translate(QString::fromLatin1(kSection), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

using ui::named;
using ui::pictureLabel;

// A plain pointer that is not owned here: the service must outlive every dialog that took it over.
// The constructor copies it, so a later change does not reach dialogs that already exist.
LanguageDownloadService *g_defaultDownloads = nullptr;

} // namespace

void setDefaultLanguageDownloadService(LanguageDownloadService *service)
{
    g_defaultDownloads = service;
}

LanguageDownloadService *defaultLanguageDownloadService()
{
    return g_defaultDownloads;
}

// A service passed in wins over the default one. Both may be null; the download page is then told
// that no service is present.
TaddLangs1::TaddLangs1(QWidget *parent, const QString &picdir, LanguageDownloadService *downloads)
    : QDialog(parent)
    , m_downloads(downloads ? downloads : g_defaultDownloads)
{
    setObjectName(QStringLiteral("TaddLangs1"));
    buildUi(picdir);
}

// Creates the controls without tab, button or label texts; loadTexts fills those in when the
// dialog is shown. The order of the tabs matters, because enterPage and loadTexts address them as
// 0 (installed) and 1 (download).
void TaddLangs1::buildUi(const QString &picdir)
{
    m_pages = named(new QTabWidget, "PageControl1");

    auto *installedPage = new QWidget;
    m_installed = named(new QComboBox, "ComboBox1");
    m_remove = named(new QPushButton, "button_remove");
    m_header = named(new QPlainTextEdit, "Memo1");
    m_header->setReadOnly(true);
    auto *installedLayout = new QVBoxLayout(installedPage);
    if (QLabel *bg = pictureLabel(picdir + QStringLiteral("background_chronicalView.png")))
        installedLayout->addWidget(bg);
    auto *row = new QHBoxLayout;
    row->addWidget(m_installed, 1);
    row->addWidget(m_remove);
    installedLayout->addLayout(row);
    installedLayout->addWidget(m_header);
    m_pages->addTab(installedPage, QString());

    m_page = new DownloadPage(picdir, m_downloads != nullptr);
    m_pages->addTab(m_page, QString());

    m_help = named(new QPushButton, "button_help");
    m_ok = named(new QPushButton, "button_ok");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    resize(460, 380);

    // Connected only after both tabs exist: adding the first tab changes the current index and
    // would otherwise run enterPage while the dialog is still being built.
    connect(m_pages, &QTabWidget::currentChanged, this, &TaddLangs1::enterPage);
    connect(m_installed, &QComboBox::currentIndexChanged, this, &TaddLangs1::showHeader);
    connect(m_remove, &QPushButton::clicked, this, &TaddLangs1::removeSelected);
    connect(m_page->updateButton(), &QPushButton::clicked, this, &TaddLangs1::enterDownloadPage);
    connect(m_page, &DownloadPage::installRequested, this, &TaddLangs1::installSelected);
    connect(m_help, &QPushButton::clicked, this,
            [this] { showHelpTopic(m_help, kHelpTopic, HelpDirection::Above); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Texts come before the page, because showHeader builds its lines from the labels that loadTexts
// stores. Loading them here also lets a dialog that is shown again pick up a changed interface
// language.
void TaddLangs1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadTexts();
    enterPage(m_pages->currentIndex());
}

void TaddLangs1::loadTexts()
{
    setWindowTitle(t("caption", "Available languages for spell correction"));
    m_pages->setTabText(0, t("tab_installed", "Installed languages"));
    m_pages->setTabText(1, t("tab_www", "Available languages"));
    m_remove->setText(t("button_remove", "Remove"));
    m_help->setText(t("button_help", "Help"));
    m_ok->setText(t("button_ok", "Back to the main menu"));
    m_msgDelete
        = t("msg_deletedictionary", "Do you really want to delete the selected language library?");
    m_msgNone = t("msg_nodicavailable", "No language libraries available.");
    m_labelVersion = t("label_version", "Version:");
    m_labelAuthor = t("label_author", "Author:");
    m_labelName = t("label_name", "Name:");
    m_labelWeb = t("label_web", "Website:");
    m_page->setTexts(t("tab_update", "Update available languages"), t("tab_install", "Install"),
                     t("label_notavailable",
                       "Downloading languages is not available yet. Copy language files into "
                       "the languages folder instead."),
                     m_labelAuthor, m_labelVersion, m_msgNone);
    releaseLanguageFile();
}

void TaddLangs1::enterPage(int index)
{
    if (index == 0)
        enterInstalledPage();
    else if (m_downloads)
        enterDownloadPage();
}

// Rereads the installed languages and selects the first. The combo box row serves as index into
// m_languages, so names and the returned list must have the same order.
void TaddLangs1::enterInstalledPage()
{
    QStringList names;
    m_languages = listLanguages(&names);
    // Clearing and refilling the box would run showHeader on half-updated data. Signals stay
    // blocked to the end of the method, and showHeader is called once by hand instead.
    const QSignalBlocker block(m_installed);
    m_installed->clear();
    m_installed->addItems(names);
    if (!names.isEmpty())
        m_installed->setCurrentIndex(0);
    showHeader();
}

void TaddLangs1::showHeader()
{
    const int i = m_installed->currentIndex();
    // An empty box has index -1, so with no languages the text is cleared and Remove is switched
    // off.
    if (i < 0 || i >= m_languages.size()) {
        m_header->clear();
        m_remove->setEnabled(false);
        return;
    }
    const langInfo &lang = m_languages.at(i);
    const tLangAuthorInfo info = getLangFileHeader(lang.langCode);
    // With the English labels, a file named Deutsch of version 1.2 gives "Name: Deutsch", then a
    // "Website:" line, then "Version: 1.2".
    m_header->setPlainText(m_labelName + QLatin1Char(' ') + info.name + QLatin1Char('\n')
                           + m_labelWeb + QLatin1Char(' ') + info.website + QLatin1Char('\n')
                           + m_labelVersion + QLatin1Char(' ') + info.version_str);
    // The language in use cannot be removed.
    m_remove->setEnabled(lang.langCode != getLangCode());
}

// Checks the row and the language in use again rather than relying on the button's state, then
// asks before deleting. The installed page is rebuilt afterwards, which replaces m_languages and
// so makes the old row number meaningless.
void TaddLangs1::removeSelected()
{
    const int i = m_installed->currentIndex();
    if (i < 0 || i >= m_languages.size() || m_languages.at(i).langCode == getLangCode())
        return;
    if (ui::Prompt::question(this, m_msgDelete) != QMessageBox::Yes)
        return;
    QFile::remove(LangContext::langFilesDir() + m_languages.at(i).langFileName);
    enterInstalledPage();
}

void TaddLangs1::enterDownloadPage()
{
    if (!m_downloads)
        return;
    // The page gets a callback that fills its offers. It returns false when the fetch fails, with
    // the service's message left in error; m_offered is already empty by then, so no stale entry
    // can be installed.
    m_page->refresh(this, [this](QList<DownloadPage::Offer> *offers, QString *error) {
        m_offered.clear();
        QByteArray answer;
        if (!m_downloads->fetchLanguageList(this, &answer, error))
            return false;
        QList<langInfoDB> all;
        (void)parseLanguageDownloadList(answer, &all);
        for (const langInfoDB &entry : std::as_const(all)) {
            const QString file = downloadFileName(entry.dlURL);
            // Leaves out entries whose address yields no file name and those already in the
            // languages folder. Both lists are appended together: if the second of three entries
            // is installed, the first and third become rows 0 and 1 in each.
            if (file.isEmpty() || QFileInfo::exists(LangContext::langFilesDir() + file))
                continue;
            m_offered.append(entry);
            offers->append({entry.langName, entry.author, entry.version});
        }
        return true;
    });
}

QListWidget *TaddLangs1::downloadList() const
{
    return m_page->list();
}

QPushButton *TaddLangs1::installButton() const
{
    return m_page->installButton();
}

void TaddLangs1::installSelected()
{
    const int row = m_page->selectedOffer();
    if (!m_downloads || row < 0 || row >= m_offered.size())
        return;
    const langInfoDB entry = m_offered.at(row);
    QString error;
    // The target name comes from the same downloadFileName call that the offer filter uses, so an
    // installed file is recognised at the next refresh.
    if (!m_downloads->downloadFile(this, entry.dlURL,
                                   LangContext::langFilesDir() + downloadFileName(entry.dlURL),
                                   &error)) {
        ui::Prompt::error(this, error);
        return;
    }
    // Only a successful download takes the entry out, and from both lists at the same row, so the
    // later rows still match. After a failure the offer stays and can be tried again.
    m_offered.removeAt(row);
    m_page->removeOffer(row);
}

} // namespace lrvzq
