/*
 * Drives an update from the check to the started installer in one window. checkForUpdates() fills
 * m_info and, when an update is offered, swaps the check button for the download button.
 * downloadAndInstall() works from that m_info and passes the saved archive to install(), which has
 * it verified, asks the user and starts the installer. A download is refused while m_info lacks an
 * address or a checksum. Failed steps show a prompt and return false, and the window stays open
 * for another try.
 */
#include "webupdate/ui/Tmain1.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "online/OnlineSettings.h"
#include "online/ui/WebCopyDialog.h"
#include "platform/ui/Prompt.h"
#include "startup/Startup.h"
#include "webupdate/UpdateInstaller.h"
#include "webupdate/ui/Tinfo1.h"
#include "webupdate/ui/Twait2.h"
#include "webupdate/ui/UpdateRun.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lrvzq::webupdate {

namespace {

// Looks up a text in the webupdate_main section; english is the wording to fall back on.
QString t(const char *key, const char *english)
{
    return translate(QStringLiteral("webupdate_main"), QLatin1String(key), QLatin1String(english));
}

// A flat push button styled as a link, so it keeps the clicked signal and keyboard focus that a
// plain label lacks. The parent owns it.
QPushButton *linkButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("text-decoration: underline; color: palette(link);"
                                    "text-align: left; border: none;"));
    return b;
}

// Gives the prompt text for a failed installation. None gives an empty text, so callers test for a
// failure first. The return after the switch covers values outside the enumeration.
QString installFailureText(InstallFailure failure)
{
    switch (failure) {
    case InstallFailure::None:
        return QString();
    case InstallFailure::NoChecksum:
        return translate("webupdate_main", "msg_nochecksum",
                         "The update information gives no SHA-512 checksum of the update file, so "
                         "it cannot be verified. Nothing was installed.");
    case InstallFailure::ChecksumMismatch:
        return translate("webupdate_main", "msg_checksum",
                         "The downloaded update file does not match its published SHA-512 "
                         "checksum. It may be damaged or altered; nothing was installed.");
    case InstallFailure::NotAnArchive:
        return translate("webupdate_main", "msg_notarchive",
                         "The downloaded update file is not a readable ZIP archive. Nothing was "
                         "installed.");
    case InstallFailure::NoInstaller:
        return translate("webupdate_main", "msg_noinstaller",
                         "The update archive contains no installer for this system. Nothing was "
                         "installed.");
    case InstallFailure::CannotExtract:
        return translate("webupdate_main", "msg_cannotextract",
                         "The installer could not be extracted from the update archive.");
    case InstallFailure::CannotStart:
        return translate("webupdate_main", "msg_cannotstart",
                         "The installer could not be started.");
    }
    return QString();
}

} // namespace

// Builds the widgets once, in their state before a check. The body reads m_setup, since setup has
// already been moved from.
Tmain1::Tmain1(UpdaterSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("webupdateMain1"));
    setMinimumSize(520, 300);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    // The updater's own folder is tried before the diary's, and the first picture that loads wins.
    // The file name is appended directly, so both folders must end with a slash. With no picture
    // the label stays empty.
    for (const QString &dir : {m_setup.curdir, m_setup.lrvzqdir}) {
        const QPixmap picture(dir + QStringLiteral("pics/background.jpg"));
        if (!picture.isNull()) {
            m_picture->setPixmap(picture.scaledToWidth(520, Qt::SmoothTransformation));
            break;
        }
    }
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont big = m_title->font();
    // Scales the inherited font instead of setting a fixed size: 10 points become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setWordWrap(true);

    m_versionBox = new QGroupBox(this);
    m_versionBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *versions = new QGridLayout(m_versionBox);
    m_installedLabel = new QLabel(m_versionBox);
    m_installed = new QLabel(m_versionBox);
    m_installed->setObjectName(QStringLiteral("Label12"));
    m_latestLabel = new QLabel(m_versionBox);
    m_latest = new QLabel(m_versionBox);
    m_latest->setObjectName(QStringLiteral("Label11"));
    versions->addWidget(m_installedLabel, 0, 0);
    versions->addWidget(m_installed, 0, 1);
    versions->addWidget(m_latestLabel, 1, 0);
    versions->addWidget(m_latest, 1, 1);
    versions->setColumnStretch(1, 1);

    m_infoBox = new QGroupBox(this);
    m_infoBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *links = new QVBoxLayout(m_infoBox);
    m_changelog = linkButton(m_infoBox, "Label9");
    m_dlinfo = linkButton(m_infoBox, "Label10");
    links->addWidget(m_changelog);
    links->addWidget(m_dlinfo);

    m_check = new QPushButton(this);
    m_check->setObjectName(QStringLiteral("AdvGlowButton5"));
    m_download = new QPushButton(this);
    m_download->setObjectName(QStringLiteral("AdvGlowButton6"));
    m_help = new QPushButton(this);
    m_help->setObjectName(QStringLiteral("HelpButton"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("AdvGlowButton3"));
    m_check->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_check);
    buttons->addWidget(m_download);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture);
    layout->addWidget(m_title);
    layout->addWidget(m_versionBox);
    layout->addWidget(m_infoBox);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // There is nothing to show or download before a check, so these stay hidden until
    // checkForUpdates() finds an offered update.
    m_versionBox->hide();
    m_infoBox->hide();
    m_download->hide();

    // The result is for callers in code; after a click the user has already seen the outcome in a
    // prompt or in the window.
    connect(m_check, &QPushButton::clicked, this, [this] { (void)checkForUpdates(); });
    connect(m_download, &QPushButton::clicked, this, [this] { (void)downloadAndInstall(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_help, &QPushButton::clicked, this,
            [this] { showHelpTopic(m_help, 14, HelpDirection::Above); });
    connect(m_changelog, &QPushButton::clicked, this, &Tmain1::openChangelog);
    connect(m_dlinfo, &QPushButton::clicked, this, &Tmain1::showDownloadInformation);
    // Must come last, as applyTexts() writes to widgets created above.
    applyTexts();
}

// Sets texts only and touches no state, so it can be called again after a language change.
void Tmain1::applyTexts()
{
    setWindowTitle(t("caption", "Lorvenda ZQ - Webupdate"));
    m_title->setText(t("title", "Welcome to the webupdate of Lorvenda ZQ."));
    m_close->setText(t("btn_close", "Close"));
    m_check->setText(t("btn_check", "Check for updates"));
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    m_download->setText(t("btn_download", "Download && install update"));
    m_help->setText(t("btn_help", "Help"));
    m_versionBox->setTitle(t("box_version", "Version of Lorvenda ZQ"));
    m_installedLabel->setText(t("label_versioninstalled", "Installed version:"));
    m_latestLabel->setText(t("label_versiononline", "Latest version:"));
    m_infoBox->setTitle(t("box_information", "Information"));
    m_changelog->setText(t("label_changelog", "Show changes in this version"));
    m_dlinfo->setText(t("label_dlinfo", "Show download information"));
}

bool Tmain1::checkForUpdates()
{
    // The number is what gets compared with the offered build; the text from the same folder is
    // only for display.
    const int installed = getVersionNumber(m_setup.lrvzqdir);
    const QString shown = getVersionText(m_setup.lrvzqdir);
    const UpdateCheckResult result = checkForUpdateWithDialog(
        this, m_setup.tempdir, m_setup.publicKey, installed, m_setup.test);
    // Stored before the result is tested, so a failed check also replaces what an earlier one left
    // in m_info.
    m_info = result.info;
    if (!result.ok()) {
        // A failed check is never reported as "no newer version".
        ui::Prompt::warning(this, updateCheckFailureText(result));
        return false;
    }
    m_latest->setText(m_info.ver_str);
    m_installed->setText(shown);
    // Uses the same installed number and test switch as the fetch above, so both judge the same
    // case. The labels are already filled here, but their box is still hidden.
    if (!isUpdateOffered(installed, m_info, m_setup.test)) {
        ui::Prompt::information(this, msg(MSG_LATESTISINSTALLED));
        return false;
    }
    m_versionBox->show();
    m_infoBox->show();
    // From here the window offers the download instead of another check.
    m_check->hide();
    m_download->show();
    m_download->setDefault(true);
    return true;
}

bool Tmain1::downloadAndInstall()
{
    if (m_info.dlurl.isEmpty()) {
        ui::Prompt::error(
            this, t("msg_nodownload", "The update information names no valid update file."));
        return false;
    }
    // Tested before the download, so that an archive which could not be verified is not fetched at
    // all.
    if (m_info.sha512.isEmpty()) {
        ui::Prompt::error(this, installFailureText(InstallFailure::NoChecksum));
        return false;
    }
    const QString archive = m_setup.tempdir + QStringLiteral("update.zip");
    QString error;
    // kMaxUpdateArchiveBytes is passed as the size limit. The reason for a failure comes back in
    // error and goes into the prompt.
    if (!downloadFileWithProgress(this, m_info.dlurl, archive, kMaxUpdateArchiveBytes, {},
                                  &error)) {
        ui::Prompt::error(
            this, t("msg_downloadfailed", "The update could not be downloaded: %1").arg(error));
        return false;
    }
    const bool started = install(archive);
    // The archive goes whether or not the installer was started; another attempt downloads it
    // again.
    QFile::remove(archive);
    return started;
}

// Returns true only once an installer was started or opened. A refusal by the user gives false
// without an error prompt.
bool Tmain1::install(const QString &archive)
{
    Twait2 wait(this);
    setEnabled(false);
    wait.show();
    // Paints the notice at once, because prepareInstaller() runs on this thread and the event loop
    // gets no turn until it returns.
    wait.repaint();
    QString installer;
    // Works with the checksum from m_info, taken from the update information and not from the
    // archive itself. On success installer receives the path of the extracted file.
    InstallFailure failure = prepareInstaller(archive, m_info.sha512, m_setup.tempdir, &installer);
    wait.hide();
    // The window is enabled again before a prompt opens on it, on success and failure alike.
    setEnabled(true);
    if (failure != InstallFailure::None) {
        ui::Prompt::error(this, installFailureText(failure));
        return false;
    }
    // Nothing is installed without the user's word.
    const QString question
        = t("msg_confirm", "Lorvenda ZQ %1 has been downloaded and verified. Start its installer "
                           "now?")
              .arg(m_info.ver_str);
    if (ui::Prompt::question(this, question) != QMessageBox::Yes)
        return false;
    // The file name decides the way: an installer script is run by the updater, which then closes,
    // while another file is opened through the desktop.
    if (!installer.endsWith(installerScriptName())) {
        // The desktop's package installer asks again; the updater stays open meanwhile, since
        // the package goes with its scratch folder.
        if (!ui::Prompt::openUrl(QUrl::fromLocalFile(installer))) {
            ui::Prompt::error(this, installFailureText(InstallFailure::CannotStart));
            return false;
        }
        emit installerStarted(installer);
        return true;
    }
    setEnabled(false);
    wait.show();
    const bool started = runInstallerScript(installer);
    wait.hide();
    setEnabled(true);
    if (!started) {
        ui::Prompt::error(this, installFailureText(InstallFailure::CannotStart));
        return false;
    }
    // Emitted before close(), so a directly connected slot still finds the window open.
    emit installerStarted(installer);
    close();
    return true;
}

// Shows what the last check stored in m_info. Its link sits in the information box, which is
// hidden until an update is offered.
void Tmain1::showDownloadInformation()
{
    Tinfo1 info(this, m_info, webClientSetup().settings.endpoint);
    info.exec();
}

void Tmain1::openChangelog()
{
    // The address is built from the configured endpoint and the name in m_info. When that gives an
    // empty address, the click does nothing.
    const QString url = updateDocumentUrl(webClientSetup().settings.endpoint, m_info.changelog);
    if (!url.isEmpty())
        ui::Prompt::openUrl(QUrl(url));
}

} // namespace lrvzq::webupdate
