/*
 * Opens libarchive at run time and fills one table of function pointers from it. The first call to
 * archiveFunctions does the loading and keeps the outcome, table or error text, for the rest of
 * the process; later calls only hand it out. Callers get either the table or nullptr, so they need
 * a single check before using its pointers.
 */
#include "backup/ArchiveLibrary.h"

#include "platform/SharedLibrary.h"

namespace lrvzq::backuparchive {

namespace {

// The run-time name of the library the package depends on (libarchive13).
constexpr const char *kArchiveLibrary = "libarchive.so.13";

// The outcome of the one loading attempt. A non-empty error marks the table as unusable, whatever
// pointers it already holds.
struct LoadedArchive
{
    ArchiveFunctions functions;
    QString error;
};

// Each line pairs a table field with the exact exported C name. The name is a plain string that
// the compiler cannot compare with the field's type, so a new function needs its field in the
// header and a matching line here.
LoadedArchive loadArchive()
{
    LoadedArchive loaded;
    SharedLibrary library(kArchiveLibrary);
    ArchiveFunctions &f = loaded.functions;
    library.resolve(f.errorString, "archive_error_string");
    library.resolve(f.filterBytes, "archive_filter_bytes");
    library.resolve(f.readNew, "archive_read_new");
    library.resolve(f.readSupportFormat7zip, "archive_read_support_format_7zip");
    library.resolve(f.readOpenFilename, "archive_read_open_filename");
    library.resolve(f.readNextHeader, "archive_read_next_header");
    library.resolve(f.readDataBlock, "archive_read_data_block");
    library.resolve(f.readFree, "archive_read_free");
    library.resolve(f.writeNew, "archive_write_new");
    library.resolve(f.writeSetFormat7zip, "archive_write_set_format_7zip");
    library.resolve(f.writeSetFormatOption, "archive_write_set_format_option");
    library.resolve(f.writeOpenFd, "archive_write_open_fd");
    library.resolve(f.writeHeader, "archive_write_header");
    library.resolve(f.writeData, "archive_write_data");
    library.resolve(f.writeClose, "archive_write_close");
    library.resolve(f.writeFree, "archive_write_free");
    library.resolve(f.entryNew, "archive_entry_new");
    library.resolve(f.entryFree, "archive_entry_free");
    library.resolve(f.entryPathname, "archive_entry_pathname");
    library.resolve(f.entryPathnameUtf8, "archive_entry_pathname_utf8");
    library.resolve(f.entryFiletype, "archive_entry_filetype");
    library.resolve(f.entryHardlink, "archive_entry_hardlink");
    library.resolve(f.entrySizeIsSet, "archive_entry_size_is_set");
    library.resolve(f.entrySize, "archive_entry_size");
    library.resolve(f.entryMtimeIsSet, "archive_entry_mtime_is_set");
    library.resolve(f.entryMtime, "archive_entry_mtime");
    library.resolve(f.entrySetPathnameUtf8, "archive_entry_set_pathname_utf8");
    library.resolve(f.entrySetFiletype, "archive_entry_set_filetype");
    library.resolve(f.entrySetPerm, "archive_entry_set_perm");
    library.resolve(f.entrySetMtime, "archive_entry_set_mtime");
    library.resolve(f.entrySetSize, "archive_entry_set_size");
    // Asked once after the last lookup, so the table is judged as a whole instead of pointer by
    // pointer.
    if (!library.ok())
        loaded.error = QStringLiteral("libarchive cannot be loaded: %1").arg(library.error());
    return loaded;
}

} // namespace

const ArchiveFunctions *archiveFunctions(QString *error)
{
    // Initialising a local static is thread-safe: the first caller loads, the others wait.
    static const LoadedArchive loaded = loadArchive();
    // The text is stored with the result, so each failing call can report it, not just the first.
    // A failure is kept too: the load is not tried again until the program restarts. On success
    // the caller's string is left untouched.
    if (!loaded.error.isEmpty() && error)
        *error = loaded.error;
    return loaded.error.isEmpty() ? &loaded.functions : nullptr;
}

} // namespace lrvzq::backuparchive
