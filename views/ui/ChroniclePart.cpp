/*
 * Offers the list of entries as a ribbon button with a drop-down of periods, and opens the
 * chronicle for the chosen one. Button and menu items report a ChronicleCommand to a callback;
 * runChronicleCommand turns it into a period and shows the entries of the document's user. The day
 * counted as today is passed in from outside, so the period does not depend on the clock inside
 * the command. At log-off the open chronicles are looked up among the window's children and
 * closed.
 */
#include "views/ui/ChroniclePart.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "entries/EntryStore.h"
#include "lang/Translate.h"
#include "views/Chronicle.h"
#include "views/ui/Toverview1.h"
#include "views/ui/Toverview1DateSelect.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QWidget>

namespace lrvzq {

namespace {

const QString kMain = QStringLiteral("main");

// name becomes the object name by which the action can be found; key and english give the visible
// text. The parent owns the action.
QAction *newAction(QObject *parent, const char *name, const char *key, const char *english)
{
    auto *action = new QAction(
        translate(kMain, QString::fromLatin1(key), QString::fromLatin1(english)), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

Toverview1 *runChronicleCommand(QWidget *window, const DiaryDocument &document,
                                ChronicleCommand command, const QDate &today)
{
    if (!document.user().isLoggedIn())
        return nullptr;
    ChroniclePeriod period;
    switch (command) {
    // All leaves the period as constructed, without setting either end.
    case ChronicleCommand::All:
        break;
    case ChronicleCommand::LastSevenDays:
        period = ChroniclePeriod::lastSevenDays(today);
        break;
    case ChronicleCommand::ThisMonth:
        period = ChroniclePeriod::thisMonth(today);
        break;
    case ChronicleCommand::Selected: {
        Toverview1DateSelect dialog(document.dirs().picdir, window);
        // Cancelling the dialog ends the command with null, and no chronicle is opened.
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        period = ChroniclePeriod::between(dialog.startDate(), dialog.endDate());
        break;
    }
    }
    const EntryStore store(document.user());
    // The last day is passed before the first; swapping the two would turn the period round.
    return showChronicle(window, store, document.dirs().picdir, period.last, period.first);
}

QAction *newChronicleAction(QWidget *parent, std::function<void(ChronicleCommand)> run)
{
    // The button and its menu both belong to parent, since setMenu does not take ownership of the
    // menu.
    QAction *list = newAction(parent, "chronological_view", "chronological_view", "List entries");
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("popup_entries"));
    const struct
    {
        const char *name;
        const char *key;
        const char *english;
        ChronicleCommand command;
    } items[] = {
        {"AlleEintrge1", "popup_entries_add", "All entries", ChronicleCommand::All},
        {"Eintrgederletzten7Tage1", "popup_entries_7days", "Entries of the last 7 days",
         ChronicleCommand::LastSevenDays},
        {"EintrgeausdiesemMonat1", "popup_entries_month", "Entries of this month",
         ChronicleCommand::ThisMonth},
        {"EintrgeausbestimmtenDatumsbereich1", "popup_entries_selected", "Selected entries",
         ChronicleCommand::Selected},
    };
    for (const auto &item : items) {
        QAction *action = newAction(menu, item.name, item.key, item.english);
        // The command is copied out because items is a local array that is gone by the time the
        // action is triggered.
        const ChronicleCommand command = item.command;
        QObject::connect(action, &QAction::triggered, menu, [run, command] { run(command); });
        menu->addAction(action);
    }
    // A click on the button itself, without the drop-down, lists all entries, the same as the
    // menu's first item.
    QObject::connect(list, &QAction::triggered, list, [run] { run(ChronicleCommand::All); });
    // The ribbon's button shows an action's menu as its drop-down.
    list->setMenu(menu);
    return list;
}

void installChronicle(DiaryHost &host)
{
    QWidget *window = host.hostWindow();
    DiaryDocument *document = &host.document();
    // The lambda holds plain pointers, so window and document must outlive the action. The date is
    // read at each click: a program left running past midnight works with the new day.
    QAction *list = newChronicleAction(window, [window, document](ChronicleCommand command) {
        runChronicleCommand(window, *document, command, QDate::currentDate());
    });
    list->setIcon(window->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    host.addRibbonAction(
        QStringLiteral("tab_read"), QStringLiteral("sub_read_2"),
        translate(kMain, QStringLiteral("sub_read_2"), QStringLiteral("Chronological view")), list);
    // Nothing of one user's diary stays on the screen for the next.
    QObject::connect(document, &DiaryDocument::loggingOff, list, [window] {
        for (Toverview1 *view : window->findChildren<Toverview1 *>())
            view->close();
    });
}

} // namespace lrvzq
