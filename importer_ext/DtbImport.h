#pragma once

#include "entries/EntryStore.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Importing the XML exports of "Digitales Tagebuch" into an account: every child of the root is
// one entry with "DateTime", "Title" and "Text". A file is read and checked whole before anything
// is written, so a file with one bad entry writes nothing.
namespace lrvzq::dtbimport {

// Largest export file read; larger ones are refused unread.
inline constexpr qint64 MaxExportFileBytes = 256 * 1024 * 1024;
// Longest title taken over (titles are one line of the information file).
inline constexpr int MaxTitleChars = 4096;

inline constexpr char ImportComment[] = "Lorvenda ZQ - Importierter Tagebucheintrag";

struct ExportEntry
{
    QDate date; // the local day of "DateTime"
    QString title;
    QString text;
};

struct [[nodiscard]] ParseResult
{
    bool ok = false;
    QList<ExportEntry> entries;
    QString error; // why the file was refused, for the user
};

// Names of the "*.xml" files of dir (files only, directory order) without "config.xml" (any case).
QStringList listExportFiles(const QString &dir);

// An xs:dateTime ("2013-05-12T14:30:00", optional fraction and zone) as a local date-time; invalid
// for anything else.
QDateTime parseExportDateTime(const QString &text);

// Parses an export document. No DTD is read or obeyed (a document type declaration refuses the
// file, so no entity can expand or reach out), the encoding comes from the document itself and
// bytes that do not decode in it refuse the file.
ParseResult parseExport(const QByteArray &xml);
// The same for a file, read up to MaxExportFileBytes.
ParseResult readExportFile(const QString &path);

// The body the importers write: the text as lines, each ended by CR LF, in the code page. A plain
// text the code page cannot hold is written as RTF instead, so that no character turns into "?";
// an empty result with error set when an RTF text itself does not fit the code page.
QByteArray bodyFromText(const QString &text, QString *error);

// The information record of an imported entry (generation 3, the importing user, the title).
EntryInfo importedInfo(const LoggedInUser &user, const QString &title);

struct FileOutcome
{
    QString name;
    bool ok = false;
    int written = 0;    // new entries
    int duplicates = 0; // left out: the day already held the same title and text
    QString error;      // why the file failed (nothing of it was kept)
};

struct Summary
{
    QList<FileOutcome> files;
    int filesImported() const;
    int filesFailed() const;
    int entriesWritten() const;
    int duplicates() const;
};

// Called before each file with its 1-based position, the number of files and its name.
using Progress = std::function<void(int position, int count, const QString &name)>;

// Imports one export file into store's user. Entries get the next free number of their day, in
// document order. An entry whose day already held an entry with the same title and body before
// this file was imported is left out and counted. The account's write lock is held while the file
// is written; when a write fails, the entries this file wrote are removed again.
FileOutcome importExportFile(const EntryStore &store, const QString &path);
// The named files of dir in order; names that are not ".xml" are passed over.
Summary importExportFiles(const EntryStore &store, const QString &dir, const QStringList &names,
                          const Progress &progress = {});

} // namespace lrvzq::dtbimport
