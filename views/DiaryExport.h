#pragma once

#include "entries/EntryTypes.h"

#include <QString>

class QIODevice;

namespace lrvzq {

class EntryStore;

enum class ExportFormat { Html, Text, Rtf };

struct ExportSummary
{
    int exported = 0;
    int skipped = 0; // failed a check or could not be read: left out, nothing of them written
};

// The given entries as one readable document in their order: the caption ("long date, 2nd
// entry") and the title as headings above each text. HTML carries its pictures as data: URIs and
// each entry's page colour; RTF gathers the fonts, colours and lists of every entry into one
// table (a first pass reads the entries for them); plain text is the text alone. Entries are read
// and written one at a time, never all at once. False with the reason when out does not take
// what is written.
[[nodiscard]] bool exportDiary(const EntryStore &store, const diaryResults &entries,
                               ExportFormat format, QIODevice &out, ExportSummary *summary,
                               QString *error);

} // namespace lrvzq
