/*
 * Repeats a read until it no longer asks for a password, turning each refused check into a prompt
 * and each accepted prompt into a confirmed check. Both public functions wrap a store call in a
 * Read and hand it to readAsking; they differ in that call, in the message after a refused owner
 * prompt and in whether silence is possible. The prompts come in through EntryPrompts, so the loop
 * does not name the password dialogs.
 */
#include "entries/ui/EntryOpenFlow.h"

#include "accounts/ui/AccountDialogs.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"

namespace lrvzq {

EntryPrompts EntryPrompts::dialogs(const QString &picdir)
{
    // picdir is captured by value because the function lives on in the returned EntryPrompts,
    // after this call has ended.
    const RecoveryDialogRunner recovery = [picdir](QWidget *parent, const QString &quest,
                                                   const QString &answer, const QString &pw) {
        ui::TrecPW1 dialog(picdir, quest, answer, pw, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    EntryPrompts prompts;
    prompts.ask = [recovery](QWidget *parent, PasswordReason reason, const EntryInfo &info) {
        if (reason == PasswordReason::Owner)
            return enterPW1(parent, info, recovery);
        const PasswordPromptMode mode = reason == PasswordReason::Password
                                            ? PasswordPromptMode::OtherPassword
                                            : PasswordPromptMode::DamagedBody;
        return enterPW2(parent, mode, info, recovery);
    };
    return prompts;
}

namespace {

using Read = std::function<EntryReadResult(const EntryAccess &)>;

// Reads, and while a check fails asks for the entry's password and reads again.
EntryReadResult readAsking(QWidget *parent, const Read &read, bool silent,
                           const EntryPrompts &prompts, MessageId ownerRefused)
{
    // Kept across the rounds so that confirmations add up. An entry refused first for Owner and
    // then for Password is read three times, the last time with both flags set.
    EntryAccess access;
    for (;;) {
        EntryReadResult r = read(access);
        if (r.status != EntryStatus::NeedsPassword || silent)
            return r;
        // An empty ask function counts as a cancelled prompt.
        if (!prompts.ask || !prompts.ask(parent, r.reason, r.info)) {
            ui::Prompt::error(
                parent, msg(r.reason == PasswordReason::Owner ? ownerRefused : MSG_OPENFAIL3));
            return r;
        }
        access.confirm(r.reason);
    }
}

} // namespace

EntryReadResult openEntryWithPrompts(QWidget *parent, const EntryStore &store, int n,
                                     const QDate &date, QTextDocument *doc, OpenedDiary &state,
                                     const EntryPrompts &prompts)
{
    // Capturing by reference is enough, since readAsking uses the function only before it returns.
    const Read read
        = [&](const EntryAccess &access) { return store.openEntry(n, date, doc, state, access); };
    return readAsking(parent, read, false, prompts, MSG_OPENFAIL4);
}

EntryReadResult loadEntryIntoWithPrompts(QWidget *parent, const EntryStore &store,
                                         QTextDocument *doc, bool silent, int n, const QDate &date,
                                         const EntryPrompts &prompts)
{
    const Read read
        = [&](const EntryAccess &access) { return store.loadEntryInto(doc, n, date, access); };
    return readAsking(parent, read, silent, prompts, MSG_OPENFAIL1);
}

} // namespace lrvzq
