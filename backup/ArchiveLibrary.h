/*
 * Declares the table through which the backup code calls libarchive, and the function that
 * supplies it. The pointer types are taken from libarchive's own headers with decltype, which does
 * not evaluate the names and so creates no link-time dependency. A changed signature in those
 * headers therefore shows up as a compile error at the call.
 */
#pragma once

#include <QString>

#include <archive.h>
#include <archive_entry.h>

namespace lrvzq::backuparchive {

// The libarchive functions the backups use. libarchive (with its compressors and libxml2) is
// opened on the first backup or restore, not at the diary's start.
struct ArchiveFunctions
{
    decltype(&::archive_error_string) errorString = nullptr;
    // Filter number -1 means the end of the chain next to the file, which gives compressed bytes.
    decltype(&::archive_filter_bytes) filterBytes = nullptr;
    decltype(&::archive_read_new) readNew = nullptr;
    decltype(&::archive_read_support_format_7zip) readSupportFormat7zip = nullptr;
    decltype(&::archive_read_open_filename) readOpenFilename = nullptr;
    // The entry it hands back belongs to the archive object and is reused for the next member, so
    // it must not go to entryFree.
    decltype(&::archive_read_next_header) readNextHeader = nullptr;
    // The block it returns stays valid only until the next read from the archive.
    decltype(&::archive_read_data_block) readDataBlock = nullptr;
    decltype(&::archive_read_free) readFree = nullptr;
    decltype(&::archive_write_new) writeNew = nullptr;
    decltype(&::archive_write_set_format_7zip) writeSetFormat7zip = nullptr;
    decltype(&::archive_write_set_format_option) writeSetFormatOption = nullptr;
    decltype(&::archive_write_open_fd) writeOpenFd = nullptr;
    decltype(&::archive_write_header) writeHeader = nullptr;
    decltype(&::archive_write_data) writeData = nullptr;
    // A 7z file gets its index here, so the archive is complete only after this has succeeded.
    decltype(&::archive_write_close) writeClose = nullptr;
    decltype(&::archive_write_free) writeFree = nullptr;
    // Entries made with this belong to the caller and need entryFree.
    decltype(&::archive_entry_new) entryNew = nullptr;
    decltype(&::archive_entry_free) entryFree = nullptr;
    decltype(&::archive_entry_pathname) entryPathname = nullptr;
    decltype(&::archive_entry_pathname_utf8) entryPathnameUtf8 = nullptr;
    decltype(&::archive_entry_filetype) entryFiletype = nullptr;
    decltype(&::archive_entry_hardlink) entryHardlink = nullptr;
    decltype(&::archive_entry_size_is_set) entrySizeIsSet = nullptr;
    decltype(&::archive_entry_size) entrySize = nullptr;
    decltype(&::archive_entry_mtime_is_set) entryMtimeIsSet = nullptr;
    decltype(&::archive_entry_mtime) entryMtime = nullptr;
    decltype(&::archive_entry_set_pathname_utf8) entrySetPathnameUtf8 = nullptr;
    decltype(&::archive_entry_set_filetype) entrySetFiletype = nullptr;
    decltype(&::archive_entry_set_perm) entrySetPerm = nullptr;
    decltype(&::archive_entry_set_mtime) entrySetMtime = nullptr;
    decltype(&::archive_entry_set_size) entrySetSize = nullptr;
};

// Loads libarchive once (thread-safe). nullptr when it cannot be loaded; error then says why.
const ArchiveFunctions *archiveFunctions(QString *error = nullptr);

} // namespace lrvzq::backuparchive
