/*
 * Connects the search to its host: it creates the side page, registers the command and the closing
 * step, and supplies the function through which a running search asks for passwords. The page's
 * link and the command both end in runSearchCommand().
 */
#include "search/ui/SearchPart.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "entries/ui/EntryOpenFlow.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "search/ui/SearchPage.h"
#include "search/ui/SearchWindows.h"

#include <memory>

namespace lrvzq {

SearchAsk searchPrompts(QWidget *parent, const QString &picdir)
{
    // A std::function may be copied, and the shared pointer lets its copies use one EntryPrompts.
    auto prompts = std::make_shared<EntryPrompts>(EntryPrompts::dialogs(picdir));
    return [parent, prompts](const diaryResult &, PasswordReason reason, const EntryInfo &info) {
        if (prompts->ask(parent, reason, info))
            return true;
        ui::Prompt::error(parent,
                          msg(reason == PasswordReason::Owner ? MSG_OPENFAIL1 : MSG_OPENFAIL3));
        return false;
    };
}

void runSearchCommand(DiaryHost &host)
{
    DiaryDocument &document = host.document();
    if (!document.isLoggedIn())
        return;
    if (document.store().countDayFolders() < 1) {
        ui::Prompt::information(host.hostWindow(), msg(MSG_NOENTRYFOUND));
        return;
    }
    TSearchEntries1 dialog(host, host.hostWindow());
    dialog.exec();
}

void installSearch(DiaryHost &host)
{
    auto *page = new SearchPage(host);
    host.setSidePage(DiaryHost::PageSearch, page);
    // With the page as context, the connection ends when the page is destroyed.
    QObject::connect(page, &SearchPage::moreOptionsRequested, page,
                     [&host] { runSearchCommand(host); });
    host.setCommandHandler(QStringLiteral("searchEntries"), [&host] { runSearchCommand(host); });
    // Closing does not wait for a whole search: the workers stop after the entry they read.
    host.addClosingStep(0, [page] { page->cancelSearch(); });
}

} // namespace lrvzq
