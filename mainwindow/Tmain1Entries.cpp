// The life of the current entry: new, reset, save, open, leave, delete, and the day list.
#include "mainwindow/Tmain1.h"

#include "entries/EntryMessages.h"
#include "entries/ui/EntryOpenFlow.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/InfoWindows.h"
#include "mainwindow/SaveDialogs.h"
#include "mainwindow/Topen1.h"
#include "platform/ui/Prompt.h"
#include "richtext/RichText.h"
#include "richtext/ui/RichEdit.h"
#include "settings/UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBox>

namespace lrvzq {

void Tmain1::setCalendarDateQuietly(const QDate &date)
{
    const bool before = flags.finishedCurrentAction;
    flags.finishedCurrentAction = false;
    m_calendar->setSelectedDate(date);
    flags.finishedCurrentAction = before;
}

void Tmain1::clearEditor()
{
    m_editor->clear();
    if (RichEdit *edit = richEdit())
        edit->setPageColor(QColor()); // a new page is white again
    m_editor->document()->clearUndoRedoStacks();
}

// The editor shows the page colour the document carries (set by a load).
void Tmain1::showDocumentPageColour()
{
    if (RichEdit *edit = richEdit())
        edit->setPageColor(RichText::pageColor(edit->document()));
}

void Tmain1::refreshEntryInfo()
{
    m_entryInfo->showInfo(openeddiary.aboutEntry);
}

// ---------------------------------------------------------------------------------------------
// New and reset

void Tmain1::AdvNeu1Execute()
{
    clearEditor();
    m_document.startNewEntry(m_calendar->selectedDate());
    m_playVideo->setEnabled(false);
    m_recordVideo->setEnabled(true);
    m_deleteEntry->setEnabled(false);
    // Nothing of the new day is opened, so there is nothing to step to from here.
    m_next->setEnabled(false);
    m_back->setEnabled(false);
    m_titleEdit->clear();
    refreshEntryInfo();
    m_fillingDayList = true;
    m_dayList->clear();
    m_fillingDayList = false;
    applyDefaultFont();
    openeddiary.changed = false;
    showStatus(msg(MSG_NEWENTRYREADY));
}

// The font and colour of the user's default font for what is typed next; a stored font that does
// not parse is reported and the editor keeps its font.
void Tmain1::applyDefaultFont()
{
    bool parsed = true;
    const FontText font = UserSettings(dirs.userdir).defaultFont(&parsed);
    if (!parsed) {
        ui::Prompt::error(this, msg(MSG_ERRORLOADINGFONT));
        return;
    }
    QTextCharFormat format;
    format.setFont(font.font());
    // The window text colour is the editor's own text colour, not a fixed one.
    if (font.colorText.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) != 0)
        format.setForeground(font.color());
    // On the empty page's block, so the text typed takes it wherever the user puts the caret; the
    // caret's own format alone is lost with the first click into the editor.
    QTextCursor(m_editor->document()).setBlockCharFormat(format);
    m_editor->setCurrentCharFormat(format);
    m_editor->document()->clearUndoRedoStacks();
}

void Tmain1::newEntryCommand()
{
    if (!confirmLeave(m_calendar->selectedDate()))
        return;
    AdvNeu1Execute();
}

void Tmain1::resetToEmptyEntry(ResetReason reason)
{
    if (reason == ResetReason::NotFound)
        ui::Prompt::warning(this, msg(MSG_ENTRYNOTFOUND2));
    else if (reason == ResetReason::OpenError)
        ui::Prompt::error(this, msg(MSG_ERRORWHILEOPENING));
    clearEditor();
    m_document.resetEntry(m_calendar->selectedDate());
    refreshEntryInfo();
    for (QAction *a : {m_back, m_next, m_deleteEntry, m_saveNextEntry, m_recordVideo, m_playVideo})
        a->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Saving

bool Tmain1::saveEntry(int n, bool overwrite, const QDate &date)
{
    return saveTo({n, date, overwrite});
}

bool Tmain1::saveTo(SaveTarget target)
{
    m_timer1->stop();
    m_statusText->setText(msg(MSG_SAVING));
    setProgress(0);
    repaint();
    const auto refused = [this](bool result) {
        setProgress(100);
        showStatus(msg(MSG_SAVEFAILED));
        return result;
    };
    if (m_document.needsSaveDecision(target)) {
        Tsavedialog1 dialog(this, dirs.userdir, dirs.picdir, m_document.mayOverwrite(target));
        if (dialog.exec() != QDialog::Accepted)
            return refused(false);
        prefs.saveDialogOption = dialog.selected();
        const auto decided
            = m_document.decide(DiaryDocument::SaveDecision(dialog.selected()), target);
        if (!decided)
            return refused(true);
        return saveTo(*decided);
    }
    setProgress(10);
    QString error;
    RichEdit *edit = richEdit();
    const bool stored = edit ? m_document.save(target, edit->saveBytes(),
                                               windowsColorFromColor(edit->pageColor()), &error)
                             : m_document.save(target, *m_editor->document(), &error);
    if (!stored) {
        // Nothing is half stored: the store keeps the previous version when a step fails.
        ui::Prompt::error(this, error);
        return refused(false);
    }
    setProgress(80);
    afterOpenOrSave();
    updateDayListPage(true);
    refreshEntryInfo();
    m_calendar->refreshBadges();
    setProgress(100);
    showStatus(msg(MSG_SAVEDSUCCESS));
    return true;
}

void Tmain1::saveCommand()
{
    if (!m_document.isLoggedIn())
        return;
    (void)saveTo(m_document.saveTarget(m_calendar->selectedDate()));
}

void Tmain1::saveNextCommand()
{
    if (!m_document.isLoggedIn())
        return;
    const QDate day = openeddiary.openeddate;
    (void)saveTo({store().countEntriesOfDay(day), day, false, true});
}

bool Tmain1::ensureEntryStored()
{
    if (openeddiary.opened && !openeddiary.changed)
        return true;
    if (openeddiary.opened)
        return saveEntry(openeddiary.entry, true, openeddiary.openeddate) && openeddiary.opened;
    return saveEntry(0, false, m_calendar->selectedDate()) && openeddiary.opened
           && !openeddiary.changed;
}

bool Tmain1::storeCurrentEntryAsking()
{
    if (openeddiary.opened && !openeddiary.changed)
        return true;
    const QDate calendarDay = m_calendar->selectedDate();
    const QString question = msg(MSG_SAVEENTRY_PART1)
                             + interfaceLocale().toString(calendarDay, QLocale::LongFormat)
                             + msg(MSG_SAVEENTRY_PART2);
    if (ui::Prompt::question(this, question) == QMessageBox::Yes) {
        // An opened entry keeps its own number: saving it as entry 0 could overwrite another entry.
        (void)saveTo(m_document.saveTarget(calendarDay));
    } else {
        Tsaveentryas1 dialog(this, dirs.picdir);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        prefs.saveAsDate = dialog.saveAsDate();
        (void)saveEntry(0, false, prefs.saveAsDate);
    }
    // Files go only beside an entry that is stored as the user sees it.
    return openeddiary.opened && !openeddiary.changed;
}

// Buttons after the current entry was opened or stored.
void Tmain1::updateEntryButtons()
{
    m_back->setEnabled(m_document.hasPreviousEntry());
    m_next->setEnabled(m_document.hasNextEntry());
    m_deleteEntry->setEnabled(true);
    m_saveNextEntry->setEnabled(true);
    m_playVideo->setEnabled(openeddiary.hasVideo);
    m_recordVideo->setEnabled(!openeddiary.hasVideo);
}

void Tmain1::afterOpenOrSave()
{
    updateEntryButtons();
}

// The day list page is offered when the day has more than one entry (and entries carry titles).
void Tmain1::updateDayListPage(bool titlesKnown)
{
    const bool enabled = titlesKnown && store().countEntriesOfDay(openeddiary.openeddate) > 1;
    m_sidePane->setItemEnabled(PageDayList, enabled);
    if (enabled)
        fillDayEntryList();
    else if (m_sidePane->currentIndex() == PageDayList)
        m_sidePane->setCurrentIndex(PageCalendar);
}

void Tmain1::fillDayEntryList()
{
    m_fillingDayList = true;
    m_dayList->clear();
    const QDate day = openeddiary.openeddate;
    for (int k = 0;; ++k) {
        EntryReadResult info = store().readEntryInfo(day, k);
        if (info.status == EntryStatus::NotFound)
            break;
        auto *item = new QListWidgetItem(ordinalSuffix(k + 1) + QLatin1Char(' ') + msg(MSG_ENTRY),
                                         m_dayList);
        item->setData(Qt::UserRole, k);
        item->setToolTip(info.info.title);
        if (!info.info.title.isEmpty())
            item->setText(item->text() + QLatin1Char('\n') + info.info.title);
    }
    for (int row = 0; row < m_dayList->count(); ++row)
        if (m_dayList->item(row)->data(Qt::UserRole).toInt() == openeddiary.entry)
            m_dayList->setCurrentRow(row);
    m_fillingDayList = false;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool Tmain1::openEntry(int n, const QDate &date)
{
    m_timer1->stop();
    const bool before = flags.finishedCurrentAction;
    flags.finishedCurrentAction = false;
    m_calendar->setSelectedDate(date);
    m_document.beginOpening();
    m_statusText->setText(msg(MSG_OPENING));
    setProgress(0);

    const auto finish = [this, before](bool result) {
        flags.finishedCurrentAction = before;
        return result;
    };
    // The editor and the state are only touched once the entry has passed every check.
    const EntryReadResult r = openEntryWithPrompts(this, store(), n, date, m_editor->document(),
                                                   openeddiary, m_prompts);
    showDocumentPageColour();
    if (r.status == EntryStatus::NotFound) {
        resetToEmptyEntry(ResetReason::NotFound);
        m_statusText->setText(msg(MSG_ENTRYNOTFOUND));
        setProgress(0);
        return finish(true);
    }
    if (!r.ok()) {
        if (r.status == EntryStatus::Failed)
            ui::Prompt::error(this, msg(MSG_ERRORWHILEOPENING) + QLatin1Char('\n') + r.error);
        // The entry still shown keeps its day on the calendar, so a later save lands where it
        // belongs.
        m_calendar->setSelectedDate(openeddiary.openeddate);
        m_document.openFailed();
        m_statusText->setText(msg(MSG_OPENFAIL5));
        setProgress(0);
        return finish(false);
    }
    m_editor->document()->clearUndoRedoStacks();
    m_titleEdit->setText(openeddiary.title);
    updateDayListPage(r.info.hasTitleAndTimes());
    m_document.entryWasOpened(date, n, r.info.addindex);
    refreshEntryInfo();
    afterOpenOrSave();
    setProgress(100);
    showStatus(msg(MSG_OPENED));
    if (const QString limits = entrymsg::bodyLimitsText(r.bodyLimits); !limits.isEmpty())
        ui::Prompt::warning(this, limits);
    return finish(true);
}

// ---------------------------------------------------------------------------------------------
// Leaving the current entry

bool Tmain1::confirmLeave(const QDate &dayForUnsaved)
{
    if (!m_document.needsLeaveQuestion())
        return true;
    TsaveAsk1 dialog(this, dirs.userdir, dirs.picdir);
    const TsaveAsk1::Outcome outcome = dialog.ask();
    if (outcome == TsaveAsk1::Cancel)
        return false;
    prefs.saveDialogOption2 = dialog.choice();
    if (outcome == TsaveAsk1::Discard)
        return true;
    // A save that was refused or failed keeps the user on the entry: the edits are still unsaved.
    return saveTo(m_document.leaveSaveTarget(dayForUnsaved));
}

bool Tmain1::openEntryAsking(const QDate &day, int n)
{
    if (!m_document.isLoggedIn() || !confirmLeave(m_calendar->selectedDate()))
        return false;
    return openEntry(n, day);
}

void Tmain1::openDay(const QDate &day)
{
    if (store().dayFolderExists(day))
        (void)openEntry(0, day);
    else
        AdvNeu1Execute();
}

void Tmain1::nextCommand()
{
    if (!m_next->isEnabled() || !confirmLeave(m_calendar->selectedDate()))
        return;
    (void)openEntry(openeddiary.entry + 1, openeddiary.openeddate);
}

void Tmain1::backCommand()
{
    if (!m_back->isEnabled() || !confirmLeave(m_calendar->selectedDate()))
        return;
    (void)openEntry(openeddiary.entry - 1, openeddiary.openeddate);
}

void Tmain1::calendarDateChosen(const QDate &day)
{
    if (!flags.finishedCurrentAction || !m_document.isLoggedIn())
        return;
    if (!confirmLeave(openeddiary.openeddate)) {
        setCalendarDateQuietly(openeddiary.openeddate);
        return;
    }
    // The save may have moved the calendar; the user's day is what is opened.
    setCalendarDateQuietly(day);
    openDay(day);
}

void Tmain1::dayListChosen(int row)
{
    QListWidgetItem *item = m_dayList->item(row);
    if (!item)
        return;
    const int k = item->data(Qt::UserRole).toInt();
    if (!confirmLeave(openeddiary.openeddate)) {
        fillDayEntryList(); // back on the entry still shown
        return;
    }
    (void)openEntry(k, openeddiary.openeddate);
}

void Tmain1::openDialogCommand()
{
    if (store().countDayFolders() < 1) {
        ui::Prompt::information(this, msg(MSG_NOENTRYFOUND3));
        return;
    }
    if (!confirmLeave(m_calendar->selectedDate()))
        return;
    QStringList captions;
    diaryResults results;
    store().listAllEntries(&captions, &results);
    Topen1 dialog(this, results, dirs.picdir);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex() < 0)
        return;
    const diaryResult &chosen = dialog.diaries.at(dialog.chosenIndex());
    (void)openEntry(chosen.entry, chosen.datum);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void Tmain1::deleteCommand()
{
    if (!openeddiary.opened)
        return;
    if (ui::Prompt::question(this, msg(MSG_DELETEENTRY)) != QMessageBox::Yes)
        return;
    const QDate day = openeddiary.openeddate;
    const DeleteResult result = m_document.deleteCurrentEntry();
    if (!result.ok) {
        ui::Prompt::error(this, result.error);
        return;
    }
    if (!result.warning.isEmpty())
        ui::Prompt::warning(this, result.warning);
    m_calendar->refreshBadges();
    setCalendarDateQuietly(day);
    // An entry that cannot be opened in its place leaves a new page: the deleted text must not stay
    // on screen under the number of another entry.
    if (result.openAfter < 0 || !openEntry(result.openAfter, day))
        AdvNeu1Execute();
}

} // namespace lrvzq
