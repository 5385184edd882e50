/*
 * Turns one stat call into a comparable stamp; a failed stat, for whatever reason, gives the
 * "missing" stamp.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace lrvzq {

FileStamp stampFile(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}

} // namespace lrvzq
