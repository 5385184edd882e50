#pragma once

#include "webupdate/UpdateInfo.h"

#include <QByteArray>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace lrvzq::webupdate {

// What the updater works with: its own folder, the diary's program folder, the private scratch
// folder, the test switch and the key the update information must be signed with.
struct UpdaterSetup
{
    QString curdir;
    QString lrvzqdir;
    QString tempdir;
    bool test = false;
    QByteArray publicKey;
};

// The updater's main window: check, show the versions, download, verify and start the installer.
class Tmain1 : public QWidget
{
    Q_OBJECT
public:
    explicit Tmain1(UpdaterSetup setup, QWidget *parent = nullptr);

    // Check for updates (AdvGlowButton5Click): false when none is offered or the check failed.
    bool checkForUpdates();
    // Download and install (AdvGlowButton6Click): true when the installer was started.
    bool downloadAndInstall();
    void showDownloadInformation();
    void applyTexts();

signals:
    void installerStarted(const QString &installer);

private:
    UpdaterSetup m_setup;
    updateinfos m_info;
    QLabel *m_picture;
    QLabel *m_title;
    QPushButton *m_check;
    QPushButton *m_download;
    QPushButton *m_help;
    QPushButton *m_close;
    QGroupBox *m_versionBox;
    QLabel *m_installedLabel;
    QLabel *m_installed;
    QLabel *m_latestLabel;
    QLabel *m_latest;
    QGroupBox *m_infoBox;
    QPushButton *m_changelog;
    QPushButton *m_dlinfo;

    bool install(const QString &archive);
    void openChangelog();
};

} // namespace lrvzq::webupdate
