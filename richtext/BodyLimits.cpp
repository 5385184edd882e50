#include "richtext/BodyLimits.h"

#include <QIODevice>

namespace lrvzq::RichText {

BoundedRead readAtMost(QIODevice &device, qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    // A regular file tells its size up front; a stream is read in chunks up to one byte past
    // the limit.
    if (!device.isSequential() && device.size() - device.pos() > limit)
        return BoundedRead::TooLarge;
    // A regular file is read at its size: a chunk-sized buffer for every small file costs more than
    // the reading (and the wiping of decrypted buffers) on a pass over a whole diary.
    if (!device.isSequential()) {
        const qint64 size = device.size() - device.pos();
        bytes->resize(qsizetype(size));
        qint64 got = 0;
        for (qint64 n = 1; got < size && n > 0; got += n) {
            n = device.read(bytes->data() + got, size - got);
            if (n < 0) {
                bytes->clear();
                return BoundedRead::Failed;
            }
        }
        bytes->resize(qsizetype(got));
        if (device.atEnd())
            return BoundedRead::Ok;
    }
    constexpr qint64 Chunk = 1 << 20;
    for (;;) {
        const qint64 room = limit + 1 - bytes->size();
        if (room <= 0)
            return BoundedRead::TooLarge;
        const qsizetype before = bytes->size();
        const qsizetype wanted = before + qsizetype(qMin(room, Chunk));
        if (wanted > bytes->capacity())
            bytes->reserve(qsizetype(qMin<qint64>(limit + 1, qMax<qint64>(wanted, 2 * before))));
        bytes->resize(wanted);
        const qint64 n = device.read(bytes->data() + before, bytes->size() - before);
        if (n < 0) {
            bytes->resize(before);
            return BoundedRead::Failed;
        }
        bytes->resize(before + qsizetype(n));
        if (n == 0 && (device.atEnd() || !device.waitForReadyRead(-1)))
            return BoundedRead::Ok;
    }
}

} // namespace lrvzq::RichText
