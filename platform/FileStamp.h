#pragma once

#include <QString>
#include <QtGlobal>

namespace lrvzq {

// What a stat of one file says: a change of the file changes one of these (a file replaced by a
// rename gets another inode even when size and time agree).
struct FileStamp
{
    qint64 size = -1; // -1: missing
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampFile(const QString &path);

} // namespace lrvzq
