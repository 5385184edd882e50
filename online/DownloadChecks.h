#pragma once

#include "online/WebRequest.h"

#include <QString>

#include <functional>

namespace lrvzq {

// Checks a downloaded file before it may replace anything.
using DownloadCheck = std::function<bool(const QString &file)>;

// The file-name part of a download address (after its last "/", without query or fragment) when
// it is a plain name with the given suffix: letters, digits, "_", "-", "."; never "." first.
// Empty otherwise, so an address cannot lead the file anywhere else.
QString safeDownloadName(const QString &url, const QString &suffix);

// A language file: one XML document whose root is "ini" with a "general" section, no DTD.
[[nodiscard]] bool isLanguageFile(const QString &file);
// A dictionary package: a ZIP archive that names a dictionaries.xcu and a .dic file.
[[nodiscard]] bool isDictionaryPackage(const QString &file);

constexpr qint64 kMaxLanguageFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxDictionaryBytes = 128 * 1024 * 1024;

// Downloads url into a temporary file beside target, checks it and only then renames it over
// target. Nothing is left behind on failure. Runs on the calling thread (any thread).
[[nodiscard]] WebReply downloadChecked(const WebClientSetup &setup, const QString &url,
                                       const QString &target, qint64 maxBytes,
                                       const DownloadCheck &check,
                                       const DownloadProgress &progress);

} // namespace lrvzq
