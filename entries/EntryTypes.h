#pragma once

#include "entries/EntryInfo.h"
#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace lrvzq {

// The main window's current-entry state.
struct OpenedDiary
{
    QString openedday; // day-folder name
    QString videoFile; // day folder + "video" + n + ".avi"
    QString title;
    QString caption; // text shown above the editor
    QDate openeddate;
    int entry = 0;
    bool opened = false; // the editor shows a stored entry
    bool hasVideo = false;
    bool changed = false; // unsaved edits
    diaryInfo aboutEntry;
};

// One entry of the listing: caption "long date, 2nd entry", its day and its number from 0.
struct diaryResult
{
    QString caption;
    QDate datum;
    int entry = 0;
};
using diaryResults = QList<diaryResult>;

// Which check stopped a read. Each is passed by typing the password the entry was saved with; the
// checks come in this order.
enum class PasswordReason {
    None,
    Owner,    // saved by another user (prompt enterPW1)
    Password, // saved with another password (enterPW2, mode 0)
    Digest,   // body does not match its digests: damaged or changed (enterPW2, mode 1)
};

enum class EntryStatus {
    Ok,
    NeedsPassword, // see reason; ask, confirm in EntryAccess and read again
    NotFound,      // no information file: the caller shows an empty page
    BodyMissing,   // checks passed, but there is no body file
    Failed,        // a file could not be read (error says which)
};

// The checks the user has already passed for this read (after a prompt accepted the password).
struct EntryAccess
{
    bool ownerConfirmed = false;
    bool passwordConfirmed = false;
    bool digestConfirmed = false;

    void confirm(PasswordReason reason)
    {
        ownerConfirmed |= reason == PasswordReason::Owner;
        passwordConfirmed |= reason == PasswordReason::Password;
        digestConfirmed |= reason == PasswordReason::Digest;
    }
};

// The outcome of reading an entry. The information record is filled whenever the information file
// was read, so a prompt can show the owner, the question and compare the password.
struct [[nodiscard]] EntryReadResult
{
    EntryStatus status = EntryStatus::Failed;
    PasswordReason reason = PasswordReason::None;
    EntryInfo info;
    QByteArray body; // decrypted body (RTF, or 8-bit text from the importers)
    QString error;
    RichText::ReadReport bodyLimits; // what loading the body into a document left out

    bool ok() const { return status == EntryStatus::Ok; }
};

// The plain text of one entry for searching and overviews. Entries that fail a check (or cannot be
// read) carry their status and reason and no text: nothing is shown without its password.
struct EntryText
{
    diaryResult entry;
    EntryStatus status = EntryStatus::Failed;
    PasswordReason reason = PasswordReason::None;
    QString title;
    QString text;
};

// The outcome of deleteEntry.
struct [[nodiscard]] DeleteResult
{
    bool ok = false;    // false: nothing changed (the entry and its numbering are as before)
    int openAfter = -1; // entry of the day to open next; -1 = prepare a new empty entry
    QString error;      // why it failed
    QString warning;    // deleted, but leftovers (renamed aside) stay until the next login
};

} // namespace lrvzq
