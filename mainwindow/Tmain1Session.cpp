// The logged-in user in the window: the picture above the side pane, logging off and the login of
// the next user without a restart.
#include "mainwindow/Tmain1.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/LoginDialog.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/InfoWindows.h"
#include "startup/Startup.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
constexpr int kAvatarSize = 40;

// Windows of their own that belong to the main window (the find dialog, the entry information).
bool belongsTo(const QWidget *window, const QWidget *owner)
{
    for (const QWidget *w = window->parentWidget(); w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}
} // namespace

QWidget *Tmain1::buildSideColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("sideColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *header = new QWidget(column);
    header->setObjectName(QStringLiteral("userHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 4, 2);
    m_userPicture = new QLabel(header);
    m_userPicture->setObjectName(QStringLiteral("userPicture"));
    m_userPicture->setFixedSize(kAvatarSize, kAvatarSize);
    m_userPicture->setAlignment(Qt::AlignCenter);
    m_userName = new QLabel(header);
    m_userName->setObjectName(QStringLiteral("labelUserName"));
    QFont bold = m_userName->font();
    bold.setBold(true);
    m_userName->setFont(bold);
    row->addWidget(m_userPicture);
    row->addWidget(m_userName, 1);
    layout->addWidget(header);
    layout->addWidget(m_sidePane, 1);
    m_stickybox = new QWidget(column);
    m_stickybox->setObjectName(QStringLiteral("stickybox"));
    auto *note = new QVBoxLayout(m_stickybox);
    note->setContentsMargins(0, 0, 0, 0);
    m_stickybox->hide();
    layout->addWidget(m_stickybox);
    return column;
}

void Tmain1::showUserAvatar()
{
    m_userPicture->clear();
    m_userName->clear();
    if (!m_document.isLoggedIn())
        return;
    m_userName->setText(m_document.user().username);
    const QPixmap picture(findAvatarFile(dirs.userdir));
    m_userPicture->setVisible(!picture.isNull());
    if (!picture.isNull())
        m_userPicture->setPixmap(picture.scaled(kAvatarSize, kAvatarSize, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation));
}

// ---------------------------------------------------------------------------------------------
// Logging off

void Tmain1::logOffCommand()
{
    if (!m_document.isLoggedIn() || !leaveForLogOff())
        return;
    (void)writeLastState();
    m_document.logOff();
    clearUserDisplay();
    hide();
    if (!loginAgain()) {
        // As at start-up: no login, no program.
        flags.termIm = true;
        close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

// The closing rules for the current entry: saved when automatic saving is on, else the
// ask-on-leave question. False keeps the user logged in.
bool Tmain1::leaveForLogOff()
{
    if (!openeddiary.changed)
        return true;
    const QDate calendarDay = m_calendar->selectedDate();
    if (prefs.autoSaveDiary)
        return saveTo(m_document.saveTarget(calendarDay));
    return confirmLeave(calendarDay);
}

// Nothing of the user who left stays on screen or in an undo history.
void Tmain1::clearUserDisplay()
{
    m_timer1->stop();
    clearEditor();
    {
        // setText, unlike clear, also empties the field's undo history.
        const QSignalBlocker block(m_titleEdit);
        m_titleEdit->setText(QString());
    }
    m_document.resetEntry(QDate::currentDate());
    openeddiary.title.clear();
    openeddiary.caption.clear();
    prefs.saveAsDate = QDate();
    m_fillingDayList = true;
    m_dayList->clear();
    m_fillingDayList = false;
    m_sidePane->setItemEnabled(PageDayList, false);
    if (m_sidePane->currentIndex() == PageDayList)
        m_sidePane->setCurrentIndex(PageCalendar);
    for (QAction *a : {m_back, m_next, m_deleteEntry, m_saveNextEntry, m_autoLogOff, m_logOffUser})
        a->setEnabled(false);
    refreshEntryInfo();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && belongsTo(window, this))
            window->hide();
    m_calendar->refreshBadges();
    m_statusText->clear();
    m_progress->setValue(0);
    showUserAvatar();
}

// The login dialog for the next user. True when someone logged in; the window then shows their
// diary.
bool Tmain1::loginAgain()
{
    // Only the dialog is on screen: its closing must not end the program on its own, whatever the
    // user chose.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    LoggedInUser next;
    ui::Tlogin1 dialog(dirs, next);
    dialog.exec();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    if (!dialog.angemeldet())
        return false;
    startDiary(next, autoLoginExists(dirs.workingdir));
    restoreWindowState();
    show();
    return true;
}

} // namespace lrvzq
