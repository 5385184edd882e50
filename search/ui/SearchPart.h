#pragma once

#include "search/SearchRun.h"

class QWidget;

namespace lrvzq {

class DiaryHost;

// The search: the quick search page of the side pane, the command "searchEntries" (the search
// dialog, also from the page's link) and a closing step that stops a running search.
void installSearch(DiaryHost &host);

// The entry prompts of a search, on parent: a cancelled prompt says why the entry is left out
// (MSG_OPENFAIL1 for another user's entry, MSG_OPENFAIL3 otherwise).
SearchAsk searchPrompts(QWidget *parent, const QString &picdir);

// The search command: MSG_NOENTRYFOUND without entries, else the search dialog.
void runSearchCommand(DiaryHost &host);

} // namespace lrvzq
