/*
 * Runs a two-page dialog that lists, removes and installs dictionary packages. Showing it loads
 * the texts and enters the current page. Entering the first page reads the dictionaries anew into
 * m_dicts, whose order matches the combo box, and both ways of installing as well as removing
 * finish with that re-read. The second page keeps m_offered in step with the rows it shows, so a
 * row number finds its package. The hooks can refuse a removal or replacement and are called
 * before the package file is changed; m_changed records that an operation succeeded.
 */
#include "spelling/ui/TaddDicLangs1.h"

#include "spelling/ui/DictionaryDownloadService.h"

#include "lang/Translate.h"
#include "lang/ui/DownloadPage.h"
#include "lang/ui/HelpPopup.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WidgetHelpers.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

constexpr int kHelpTopic = 26;

// The key is read as Latin-1 and must stay plain; english is read as UTF-8 and may hold other
// characters.
QString t(const char *key, const char *english)
{
    return translate(QStringLiteral("addDictionaries"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

using ui::named;
using ui::pictureLabel;

QString installFailed(const QString &error)
{
    return t("msg_installfailed", "The dictionary package could not be installed:")
           + QLatin1Char('\n') + error;
}

} // namespace

// A null downloads selects the default service. If that is null too, the download page is built as
// not available, and enterDownloadPage and installSelected return at once.
TaddDicLangs1::TaddDicLangs1(QWidget *parent, const QString &dicDir, const QStringList &systemDirs,
                             const QString &picdir, Hooks hooks,
                             DictionaryDownloadService *downloads)
    : QDialog(parent)
    , m_dicDir(dicDir)
    , m_systemDirs(systemDirs)
    , m_hooks(std::move(hooks))
    , m_downloads(downloads ? downloads : defaultDictionaryDownloadService())
{
    setObjectName(QStringLiteral("TaddDicLangs1"));
    buildUi(picdir);
}

void TaddDicLangs1::buildUi(const QString &picdir)
{
    m_pages = named(new QTabWidget, "PageControl1");

    auto *installedPage = new QWidget;
    m_installed = named(new QComboBox, "ComboBox1");
    m_remove = named(new QPushButton, "button_remove");
    m_installFile = named(new QPushButton, "button_installfile");
    m_description = named(new QPlainTextEdit, "Memo1");
    m_description->setReadOnly(true);
    m_remark = named(new QLabel, "label_remark");
    m_remark->setWordWrap(true);
    auto *installedLayout = new QVBoxLayout(installedPage);
    // Without a picture there is no label, and the page simply starts with the list.
    if (QLabel *bg = pictureLabel(picdir + QStringLiteral("background_chronicalView.png")))
        installedLayout->addWidget(bg);
    auto *row = new QHBoxLayout;
    row->addWidget(m_installed, 1);
    row->addWidget(m_remove);
    installedLayout->addLayout(row);
    installedLayout->addWidget(m_description, 1);
    installedLayout->addWidget(m_remark);
    auto *fileRow = new QHBoxLayout;
    fileRow->addStretch(1);
    fileRow->addWidget(m_installFile);
    installedLayout->addLayout(fileRow);
    // The installed page must be added first: loadTexts and enterPage rely on index 0 for it and 1
    // for the download page.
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
    resize(480, 400);

    // Connected after both tabs were added, because adding the first tab already emits
    // currentChanged. The pages are thus first filled by showEvent, not while the dialog is being
    // built.
    connect(m_pages, &QTabWidget::currentChanged, this, &TaddDicLangs1::enterPage);
    connect(m_installed, &QComboBox::currentIndexChanged, this, &TaddDicLangs1::showDescription);
    connect(m_page->updateButton(), &QPushButton::clicked, this, &TaddDicLangs1::enterDownloadPage);
    connect(m_page, &DownloadPage::installRequested, this, &TaddDicLangs1::installSelected);
    connect(m_remove, &QPushButton::clicked, this, &TaddDicLangs1::removeSelected);
    connect(m_installFile, &QPushButton::clicked, this, &TaddDicLangs1::installFromFile);
    connect(m_help, &QPushButton::clicked, this,
            [this] { showHelpTopic(m_help, kHelpTopic, HelpDirection::Above); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Texts and page content are set on showing, not in the constructor, so a dialog shown again picks
// up a changed language and changed folders.
void TaddDicLangs1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadTexts();
    enterPage(m_pages->currentIndex());
}

void TaddDicLangs1::loadTexts()
{
    setWindowTitle(t("caption", "Available languages for spell correction"));
    m_pages->setTabText(0, t("tab_installed", "Installed languages"));
    m_pages->setTabText(1, t("tab_www", "Available languages"));
    m_remove->setText(t("button_remove", "Remove"));
    m_installFile->setText(t("button_installfile", "Install from file..."));
    m_help->setText(t("button_help", "Help"));
    m_ok->setText(t("button_ok", "Back to the main menu"));
    m_page->setTexts(t("tab_update", "Update available languages"), t("tab_install", "Install"),
                     t("label_notavailable",
                       "Downloading dictionaries is not available yet. Install a dictionary "
                       "package (.oxt) from a file on the first page instead."),
                     t("label_author", "Author:"), t("label_version", "Version:"),
                     t("msg_nodicavailable", "No language libraries available."));
    releaseLanguageFile();
}

void TaddDicLangs1::enterPage(int index)
{
    if (index == 0)
        enterInstalledPage();
    else
        enterDownloadPage();
}

// Rebuilds the list and selects its first entry. Pointers obtained from selected() end here, since
// m_dicts is replaced.
void TaddDicLangs1::enterInstalledPage()
{
    QStringList names;
    m_dicts = listDictionaries(m_dicDir, m_systemDirs, &names);
    // Clearing and filling the box would emit index changes while names and selection are half
    // set. They are held back, and showDescription is called once at the end instead.
    const QSignalBlocker block(m_installed);
    m_installed->clear();
    m_installed->addItems(names);
    m_installed->setCurrentIndex(names.isEmpty() ? -1 : 0);
    showDescription();
}

const dicInfo *TaddDicLangs1::selected() const
{
    // The index is -1 when nothing is selected, which gives null; callers must check for it.
    const int i = m_installed->currentIndex();
    return i >= 0 && i < m_dicts.size() ? &m_dicts.at(i) : nullptr;
}

// Brings description, remark and Remove button in line with the selection. Remove is enabled only
// for a package that is not a system dictionary and that the hook does not refuse; the remark
// gives the reason otherwise.
void TaddDicLangs1::showDescription()
{
    const dicInfo *dict = selected();
    if (!dict) {
        m_description->clear();
        m_remark->clear();
        m_remove->setEnabled(false);
        return;
    }
    m_description->setPlainText(describeDictionaryInfo(*dict));
    // A hook that is not set counts as no refusal.
    const QString refusal = m_hooks.refuseRemoval ? m_hooks.refuseRemoval(*dict) : QString();
    if (dict->isSystem())
        m_remark->setText(t("label_system", "A dictionary of the system: it is installed with the "
                                            "system's packages and cannot be removed here."));
    else
        m_remark->setText(refusal);
    m_remove->setEnabled(!dict->isSystem() && refusal.isEmpty());
}

// Checks the same conditions as the button's state again, since the hook's answer may have changed
// after the description was shown.
void TaddDicLangs1::removeSelected()
{
    const dicInfo *dict = selected();
    if (!dict || dict->isSystem()
        || (m_hooks.refuseRemoval && !m_hooks.refuseRemoval(*dict).isEmpty()))
        return;
    if (ui::Prompt::question(this, t("msg_deletedictionary",
                                     "Do you really want to delete the selected language library?"))
        != QMessageBox::Yes)
        return;
    // Called only after the user agreed, but before the file is removed, so that a loaded
    // dictionary can be let go of first.
    if (m_hooks.releasing)
        m_hooks.releasing(*dict);
    QString error;
    if (!removePackage(*dict, m_dicDir, &error))
        ui::Prompt::error(this, error);
    else
        m_changed = true;
    // Runs after a failure too, so the list reflects what the folder holds now. It invalidates
    // dict, which must not be used below.
    enterInstalledPage();
}

void TaddDicLangs1::installFromFile()
{
    const QString source
        = ui::Prompt::openFile(this, t("caption_installfile", "Install a dictionary package"),
                               QString(), t("filter_packages", "Dictionary packages (*.oxt)"));
    if (source.isEmpty())
        return;
    // The package keeps the name of its source file without the folder: /home/docs/de.oxt is
    // stored as de.oxt.
    const QString name = QFileInfo(source).fileName();
    bool replace = false;
    // Must come before installPackage: it obtains the consent to replace and has the old package
    // released.
    if (!mayStoreAs(name, &replace))
        return;
    QString error;
    if (!installPackage(source, m_dicDir, name, replace, &error)) {
        ui::Prompt::error(this, installFailed(error));
        return;
    }
    m_changed = true;
    enterInstalledPage();
    // The re-read has selected the first entry, so the new package is selected by name.
    selectInstalled(name);
}

// Searches m_dicts as last read by enterInstalledPage. A name not found there is accepted without
// a question and replacing stays false. A refusal by the hook ends the search before the user is
// asked.
bool TaddDicLangs1::mayStoreAs(const QString &name, bool *replacing)
{
    *replacing = false;
    for (const dicInfo &d : std::as_const(m_dicts)) {
        // A system dictionary of the same name is no obstacle, as the package goes into the
        // dictionaries folder.
        if (d.isSystem() || d.dicFileName != name)
            continue;
        const QString refusal = m_hooks.refuseRemoval ? m_hooks.refuseRemoval(d) : QString();
        if (!refusal.isEmpty()) {
            ui::Prompt::warning(this, refusal);
            return false;
        }
        if (ui::Prompt::question(this, t("msg_replacedictionary",
                                         "A dictionary package of this name is installed "
                                         "already. Replace it?"))
            != QMessageBox::Yes)
            return false;
        if (m_hooks.releasing)
            m_hooks.releasing(d);
        *replacing = true;
    }
    return true;
}

// Selecting another row emits the index change that updates the description; for row 0 nothing is
// emitted, but enterInstalledPage has described it already. An unknown name leaves the selection
// alone.
void TaddDicLangs1::selectInstalled(const QString &name)
{
    for (int i = 0; i < m_dicts.size(); ++i) {
        if (!m_dicts.at(i).isSystem() && m_dicts.at(i).dicFileName == name)
            m_installed->setCurrentIndex(i);
    }
}

QLabel *TaddDicLangs1::notAvailableLabel() const
{
    return m_page->notAvailableLabel();
}

void TaddDicLangs1::enterDownloadPage()
{
    if (!m_downloads)
        return;
    m_page->refresh(this, [this](QList<DownloadPage::Offer> *offers, QString *error) {
        // Emptied before fetching, so a failed fetch leaves no packages from an earlier list
        // behind.
        m_offered.clear();
        QByteArray answer;
        if (!m_downloads->fetchDictionaryList(this, &answer, error))
            return false;
        QList<dicInfoDB> all;
        (void)parseLanguageDownloadList(answer, &all);
        for (const dicInfoDB &entry : std::as_const(all)) {
            // The address decides the name the package is stored under: only a plain one counts.
            const QString name = m_downloads->packageFileName(entry.dlURL);
            if (!isSafePackageFileName(name) || QFileInfo::exists(m_dicDir + name))
                continue;
            // Both lists grow together and skipped entries enter neither. If the second of three
            // packages is installed already, the third becomes row 1 in both.
            m_offered.append(entry);
            offers->append(
                {entry.langName.isEmpty() ? name : entry.langName, entry.author, entry.version});
        }
        return true;
    });
}

void TaddDicLangs1::installSelected()
{
    const int row = m_page->selectedOffer();
    if (!m_downloads || row < 0 || row >= m_offered.size())
        return;
    // A copy, because the entry is removed from m_offered further down.
    const dicInfoDB entry = m_offered.at(row);
    const QString name = m_downloads->packageFileName(entry.dlURL);
    bool replacing = false;
    if (!isSafePackageFileName(name) || !mayStoreAs(name, &replacing))
        return;
    QString error;
    // Lets the service have the downloaded file checked as a dictionary package, with the reason
    // for a rejection in why.
    const auto loadable = [](const QString &file, QString *why) { return checkPackage(file, why); };
    if (!m_downloads->downloadPackage(this, entry.dlURL, m_dicDir, loadable, &error)) {
        ui::Prompt::error(this, installFailed(error));
        return;
    }
    m_changed = true;
    // The same row must leave both lists, or later rows would install the wrong package.
    m_offered.removeAt(row);
    m_page->removeOffer(row);
    enterInstalledPage();
    selectInstalled(name);
}

} // namespace lrvzq
