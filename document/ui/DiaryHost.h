#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

class QAction;
class QTextEdit;
class QWidget;

namespace lrvzq {

class DiaryDocument;

// The narrow door through which a part of the diary installs itself into the main window: a page
// of the side pane, actions on a ribbon page, application-menu items, a step of closing, a handler
// for a command other parts start. The document is the part's view of the user and the entry.
class DiaryHost
{
public:
    // The side pane's pages, in their order; the calendar and the day list belong to the window.
    enum SidePage {
        PageCalendar = 0,
        PageAttachments = 1,
        PageSmileys = 2,
        PageDayList = 3,
        PageSearch = 4,
        PageOnline = 5
    };

    virtual ~DiaryHost() = default;

    virtual DiaryDocument &document() = 0;
    // The window, as the parent of a part's dialogs.
    virtual QWidget *hostWindow() = 0;

    // Replaces the placeholder of a side-pane page (not the calendar or the day list).
    virtual void setSidePage(SidePage page, QWidget *widget) = 0;
    // Adds action to the group groupName of the ribbon page pageKey ("tab_backup", ...), creating
    // the group when it is new; caption is the group's translated caption.
    virtual void addRibbonAction(const QString &pageKey, const QString &groupName,
                                 const QString &caption, QAction *action)
        = 0;
    // Adds widget (a drop-down list, ...) to the group groupName of the ribbon page pageKey, like
    // addRibbonAction.
    virtual void addRibbonWidget(const QString &pageKey, const QString &groupName,
                                 const QString &caption, QWidget *widget)
        = 0;
    // Shows note in the panel below the side pane (the sticky note); the panel hides again when
    // the note is deleted. The panel follows the note's height.
    virtual void setSideNote(QWidget *note) = 0;
    // Replaces what a ribbon page shows.
    virtual void setRibbonPageContent(const QString &pageKey, QWidget *content) = 0;
    // Adds an item to the application menu, above the log-off items.
    virtual void addApplicationMenuAction(QAction *action) = 0;
    // Adds a button for action to the quick access bar beside the application button.
    virtual void addQuickAccessAction(QAction *action) = 0;
    // A step run when the window closes, after the user allowed closing; lower order runs first.
    virtual void addClosingStep(int order, std::function<void()> step) = 0;
    // Handles a command that other parts of the window start ("attach", "startUpdater", ...).
    virtual void setCommandHandler(const QString &command, std::function<void()> handler) = 0;

    // Shows text in the status line (and percent in the progress bar when it is 0 to 100).
    virtual void showStatus(const QString &text, int percent = -1) = 0;
    // Makes sure the entry the user sees is stored, asking on which day when it is new or changed;
    // true when it is stored and unchanged afterwards.
    virtual bool storeCurrentEntryAsking() = 0;
    // Opens entry n of day as the window's own commands do: unsaved changes of the entry shown are
    // asked about first (ask-on-leave). False when the user stayed or the entry did not open.
    virtual bool openEntryAsking(const QDate &day, int n) = 0;
    // The text the editor shows, saved or not, as RTF, and the title field's text.
    virtual QByteArray currentEntryRtf() = 0;
    virtual QString currentTitle() = 0;
    // The entry editor; its document holds the text the user sees (parts that check or mark the
    // text work on it).
    virtual QTextEdit *editor() const = 0;
    // Opens the settings dialog on page tab (6: Internet) as the window's own commands do;
    // QDialog::Accepted after Save & apply.
    virtual int openSettings(int tab) = 0;
};

} // namespace lrvzq
