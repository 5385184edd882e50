#pragma once

#include "entries/EntryStore.h"
#include "entries/ui/EnterPasswordDialog.h"

#include <functional>

class QTextDocument;
class QWidget;

namespace lrvzq {

// How a read asks for the password of a failed check: true when the right one was typed.
struct EntryPrompts
{
    std::function<bool(QWidget *parent, PasswordReason reason, const EntryInfo &info)> ask;

    // The real prompts enterPW1 / enterPW2; "Show question" opens the recovery dialog.
    static EntryPrompts dialogs(const QString &picdir);
};

// openEntry with its prompts: each failed check (owner, password, digests) asks in turn and the
// read runs again; a cancelled prompt shows MSG_OPENFAIL4 (owner) or MSG_OPENFAIL3 and returns the
// refusing result (status NeedsPassword, reason = the check refused).
EntryReadResult openEntryWithPrompts(QWidget *parent, const EntryStore &store, int n,
                                     const QDate &date, QTextDocument *doc, OpenedDiary &state,
                                     const EntryPrompts &prompts);

// loadEntryInto with its prompts (MSG_OPENFAIL1 after a cancelled owner prompt). With silent, any
// failed check returns at once, without prompt or message.
EntryReadResult loadEntryIntoWithPrompts(QWidget *parent, const EntryStore &store,
                                         QTextDocument *doc, bool silent, int n, const QDate &date,
                                         const EntryPrompts &prompts);

} // namespace lrvzq
