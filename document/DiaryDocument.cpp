/*
 * Holds the state of the diary window's current entry and the logged-in user, and passes loading,
 * saving and deleting on to the entry store. Other parts follow it through signals, so most
 * methods first bring m_opened or m_user up to date and then emit. A save starts with a SaveTarget
 * from leaveSaveTarget or saveTarget; needsSaveDecision tells whether the user must choose, decide
 * turns the choice into a new target, and save collects the observers' input, stores and announces
 * the result. The opened flag separates a stored entry from a new one and steers the choice of
 * target.
 */
#include "document/DiaryDocument.h"

#include "entries/DayFolder.h"
#include "entries/EntryBody.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "platform/IniFile.h"
#include "settings/UserSettings.h"

#include <QFileInfo>
#include <QLocale>

namespace lrvzq {

DiaryDocument::DiaryDocument(QObject *parent)
    : QObject(parent)
{
    m_opened.aboutEntry = freshEntryInfo();
    m_opened.openeddate = QDate::currentDate();
    m_opened.openedday = dayFolderName(m_opened.openeddate);
}

diaryInfo DiaryDocument::freshEntryInfo()
{
    diaryInfo fresh;
    fresh.filever_str = QStringLiteral("1.5");
    fresh.filecomment = QStringLiteral("Lorvenda ZQ - Entry");
    fresh.filever_int = 5;
    return fresh;
}

// ---------------------------------------------------------------------------------------------
// The user

void DiaryDocument::logIn(const LoggedInUser &user)
{
    // User, directory and store are all set before the clean-up, which works through the store,
    // and before the signal, so that slots find a complete login.
    m_user = user;
    m_dirs.userdir = user.userdir;
    m_store.setUser(user);
    (void)m_store.cleanUpAfterCrash();
    emit userLoggedIn();
}

void DiaryDocument::setUser(const LoggedInUser &user)
{
    // Replaces the user's data in the running session: unlike logIn it emits nothing, runs no
    // clean-up and leaves m_dirs alone.
    m_user = user;
    m_store.setUser(user);
}

void DiaryDocument::logOff()
{
    if (!m_user.isLoggedIn())
        return;
    // Emitted while m_user and the store still hold the user, so directly connected slots can
    // finish work that needs them.
    emit loggingOff();
    m_user.clear();
    m_store.setUser(m_user);
}

// ---------------------------------------------------------------------------------------------
// The current entry

void DiaryDocument::clearEntryState(const QDate &day)
{
    // Caption and title are left out on purpose of the callers: startNewEntry sets both
    // afterwards, while resetEntry keeps the old ones.
    m_opened.openedday = dayFolderName(day);
    m_opened.openeddate = day;
    m_opened.entry = 0;
    m_opened.opened = false;
    m_opened.hasVideo = false;
    m_opened.videoFile.clear();
    m_opened.aboutEntry = freshEntryInfo();
    m_opened.changed = false;
}

void DiaryDocument::startNewEntry(const QDate &day)
{
    clearEntryState(day);
    m_opened.caption = interfaceLocale().toString(day, QLocale::LongFormat);
    m_opened.title.clear();
    emit entryCleared();
}

void DiaryDocument::resetEntry(const QDate &day)
{
    clearEntryState(day);
    emit entryCleared();
}

void DiaryDocument::markChanged()
{
    m_opened.changed = true;
}

void DiaryDocument::setTitle(const QString &title)
{
    m_opened.title = title;
    m_opened.changed = true;
}

void DiaryDocument::entryWasOpened(const QDate &date, int entry, int addindex)
{
    // Cleared before the signal, so edits that slots make while showing the entry are not wiped
    // from the flag afterwards.
    m_opened.changed = false;
    emit entryOpened(date, entry, addindex);
}

void DiaryDocument::openFailed()
{
    // Announces the entry that is still open once more, with -1 as the add index, so that
    // listeners return to it; with none open nothing is sent.
    if (m_opened.opened)
        emit entryOpened(m_opened.openeddate, m_opened.entry, -1);
}

// ---------------------------------------------------------------------------------------------
// Leaving and saving

SaveTarget DiaryDocument::leaveSaveTarget(const QDate &dayForUnsaved) const
{
    // Leaving an opened entry writes back to it with overwrite set, so needsSaveDecision answers
    // false. An unsaved one aims at entry 0 of the given day and may still need a decision.
    if (m_opened.opened)
        return {m_opened.entry, m_opened.openeddate, true};
    return {0, dayForUnsaved, false};
}

SaveTarget DiaryDocument::saveTarget(const QDate &calendarDay) const
{
    // Unlike leaveSaveTarget, overwrite stays false even for the opened entry, so an existing body
    // file leads to a decision.
    if (m_opened.opened)
        return {m_opened.entry, m_opened.openeddate, false};
    return {0, calendarDay, false};
}

bool DiaryDocument::needsSaveDecision(const SaveTarget &target) const
{
    return !target.overwrite && !target.append
           && QFileInfo::exists(m_store.bodyPath(target.date, target.entry));
}

bool DiaryDocument::mayOverwrite(const SaveTarget &target) const
{
    // True only for the very entry that is open: with entry 1 open, entry 0 of the same day gives
    // false.
    return m_opened.opened && target.date == m_opened.openeddate && target.entry == m_opened.entry;
}

std::optional<SaveTarget> DiaryDocument::decide(SaveDecision decision,
                                                const SaveTarget &target) const
{
    switch (decision) {
    case SaveDecision::Add:
        // Entries count from 0, so the number of entries is the next free number: a day with
        // entries 0, 1 and 2 gives 3.
        return SaveTarget{m_store.countEntriesOfDay(target.date), target.date, false, true};
    case SaveDecision::Overwrite:
        return SaveTarget{target.entry, target.date, true};
    case SaveDecision::DiscardChanges:
        break;
    }
    return std::nullopt;
}

bool DiaryDocument::save(const SaveTarget &target, const QByteArray &rtf, int bgColor,
                         QString *error)
{
    // Must come before store, which reads m_opened and m_selectedAttachment as the observers left
    // them.
    collectFromObservers();
    return store(target, rtf, bgColor, error);
}

bool DiaryDocument::save(const SaveTarget &target, const QTextDocument &document, QString *error)
{
    collectFromObservers();
    return store(target, entrybody::fromDocument(document), entrybody::pageColorOf(document),
                 error);
}

bool DiaryDocument::store(const SaveTarget &target, const QByteArray &rtf, int bgColor,
                          QString *error)
{
    if (!target.append) {
        if (!m_store.saveEntry(target.entry, target.date, rtf, bgColor, m_selectedAttachment,
                               m_opened, error))
            return false;
        afterSave(target);
        return true;
    }
    if (!m_store.addEntry(target.date, rtf, bgColor, m_selectedAttachment, m_opened, error))
        return false;
    // The number comes from m_opened after addEntry, not from target.entry, so caption and signal
    // name the entry as it was added.
    afterSave({m_opened.entry, target.date, false, true});
    return true;
}

void DiaryDocument::collectFromObservers()
{
    // Reset before the signal, so a choice made by a slot during aboutToSave survives and one from
    // an earlier save does not.
    m_selectedAttachment = -1;
    emit aboutToSave();
}

void DiaryDocument::afterSave(const SaveTarget &target)
{
    m_opened.caption = msg(MSG_OPENEDENTRY) + QLatin1Char(' ')
                       + EntryStore::entryCaption(target.date, target.entry);
    emit entrySaved(target.date, target.entry);
}

// ---------------------------------------------------------------------------------------------
// Stepping, deleting, closing

bool DiaryDocument::hasPreviousEntry() const
{
    const int n = m_opened.entry;
    // The test n > 0 keeps entry 0 from asking for a body file numbered -1.
    return n > 0 && QFileInfo::exists(m_store.bodyPath(m_opened.openeddate, n - 1));
}

bool DiaryDocument::hasNextEntry() const
{
    return QFileInfo::exists(m_store.bodyPath(m_opened.openeddate, m_opened.entry + 1));
}

DeleteResult DiaryDocument::deleteCurrentEntry()
{
    // Day and number are copied before the delete, so the signal names the removed entry whatever
    // happens to m_opened meanwhile.
    const QDate day = m_opened.openeddate;
    const int n = m_opened.entry;
    DeleteResult result = m_store.deleteEntry(n, day);
    if (result.ok)
        emit entryDeleted(day, n);
    return result;
}

DiaryDocument::CloseStep DiaryDocument::closeStep(bool windowVisible) const
{
    // A hidden window closes without a question even when there are changes; a visible one with
    // changes saves or asks, depending on autoSaveDiary.
    if (!windowVisible || !m_opened.changed)
        return CloseStep::Allow;
    return m_prefs.autoSaveDiary ? CloseStep::Save : CloseStep::AskQuit;
}

bool DiaryDocument::recordLastEntry()
{
    if (!m_user.isLoggedIn())
        return false;
    UserSettings settings(m_dirs.userdir);
    if (m_opened.opened) {
        const QDate d = m_opened.openeddate;
        (void)settings.writeInt(UserKeys::lastDiaryDay, d.day());
        (void)settings.writeInt(UserKeys::lastDiaryMonth, d.month());
        (void)settings.writeInt(UserKeys::lastDiaryYear, d.year());
        (void)settings.writeInt(UserKeys::lastDiaryEntry, m_opened.entry);
    } else {
        // With no entry open the whole section goes, so that an earlier session's values do not
        // pass for the last entry.
        IniFile ini(settings.path());
        (void)ini.eraseSection(QStringLiteral("lastDiary"));
    }
    return true;
}

void DiaryDocument::close()
{
    emit closing();
}

} // namespace lrvzq
