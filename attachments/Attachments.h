#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace lrvzq {

// Files attached to an entry lie, unencrypted, in the entry's attachment folder
// userdir + day folder + "/diary" + n + "/". Every file directly in it is one attachment.

// userdir + day folder + "/diary" + n + "/".
QString attachmentFolder(const QString &userdir, const QDate &day, int entry);

// The entry's attachments in file-system order, as file names or full paths; empty when the folder
// does not exist.
QStringList listAttachments(const QString &userdir, int entry, const QDate &day,
                            bool fullPath = false);

// True when the extension, lower-cased, is ".jpg" or ".bmp": such files are previewed as
// themselves, every other file by the desktop's icon for its type.
bool isPictureFile(const QString &path);

// Where the copy of each source goes: folder + the source's file name, in the same order.
QStringList attachmentTargets(const QString &folder, const QStringList &sources);
// The targets that already exist (these need the user's consent before they are replaced).
QStringList existingTargets(const QStringList &targets);

// A file opened by the desktop's handler would be run, not shown: execute bit, ".desktop", ".sh",
// ".exe" and similar launchers.
bool isExecutableAttachment(const QString &path);

// Last folder used by a file dialog, section "pathes" of the user's user.ini ("picdir" for
// pictures inserted into the text, "adddir" for attachments); the user directory when unset.
QString recallFolder(const QString &userdir, const QString &key);
[[nodiscard]] bool rememberFolder(const QString &userdir, const QString &folder, const QString &key,
                                  QString *error = nullptr);

} // namespace lrvzq
