#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Bounds on what one entry body may cost. A body is read whole into memory and then into a
// QTextDocument; without them a small hostile body (a colour table of millions of entries, a PNG
// header announcing gigapixels) or an endless stream exhausts the memory of the diary and lrvzq.
namespace lrvzq::RichText {

// Largest RTF file or body that is read at all.
inline constexpr qint64 MaxBodyBytes = 64 * 1024 * 1024;

// Where the RTF reader stops: what was read so far is kept and the read reports itself cut.
inline constexpr int MaxColorTableEntries = 65536;
inline constexpr int MaxFontTableEntries = 16384;
inline constexpr int MaxFontNameLength = 256; // longer names are cut, the read goes on
inline constexpr int MaxListTableEntries = 65536;
inline constexpr int MaxParagraphs = 100000;
// Pieces of text handed on with their format: a document pays a few hundred bytes for each. The
// plain-text fast path (plainText) does not count them.
inline constexpr int MaxTextRuns = 500000;
inline constexpr int MaxPictures = 10000;
// Tables: rows of all tables of one body; cells past the column limit join the last cell. Each
// cell also counts as a paragraph and a text run.
inline constexpr int MaxTableRows = 10000;
inline constexpr int MaxTableColumns = 63;
inline constexpr qint64 MaxPictureBytes = MaxBodyBytes / 2; // decoded \pict data of one body

// Pictures beyond these stay as their bytes behind a placeholder (nothing is lost on saving).
inline constexpr qint64 MaxPicturePixels = 32 * 1024 * 1024;      // one decoded picture
inline constexpr qint64 MaxTotalPicturePixels = 64 * 1024 * 1024; // all pictures of one body

// What a read had to leave out to stay within the limits.
struct ReadReport
{
    bool cut = false;            // reading stopped at a limit: the rest of the body is missing
    bool picturesHidden = false; // pictures too large to unpack show as placeholders

    bool complete() const { return !cut && !picturesHidden; }
};

enum class BoundedRead { Ok, TooLarge, Failed };

// Reads device to its end, but never more than limit + 1 bytes: a larger input (an endless pipe,
// /dev/zero) gives TooLarge without being held in memory. bytes holds what was read.
[[nodiscard]] BoundedRead readAtMost(QIODevice &device, qint64 limit, QByteArray *bytes);

} // namespace lrvzq::RichText
