/*
 * Builds the list, picture and page colour formats of a QTextDocument and reads them back. For
 * lists, makeListFormat() decides whether Qt or paintListMarkers() draws the markers, and
 * listType(), listStart() and drawsOwnMarkers() recover that choice from the format's properties.
 * Picture formats go through registeredImage(), which adds the shown bitmap as a document resource
 * and stores the bytes to save in the format itself. A returned picture format must therefore be
 * inserted into the document it was made for, since its name refers to a resource there.
 */
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>

namespace lrvzq::RichText {
namespace {

QTextListFormat::Style nativeStyle(ListType type)
{
    switch (type) {
    case ListType::Bullet:
        return QTextListFormat::ListDisc;
    case ListType::Arabic:
        return QTextListFormat::ListDecimal;
    case ListType::LowerLetter:
        return QTextListFormat::ListLowerAlpha;
    case ListType::UpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case ListType::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case ListType::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case ListType::None:
        break;
    }
    return QTextListFormat::ListStyleUndefined;
}

// Disc, circle and square all become Bullet, so turning the type back into a style with
// nativeStyle() gives a disc.
ListType typeOfStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return ListType::Bullet;
    case QTextListFormat::ListDecimal:
        return ListType::Arabic;
    case QTextListFormat::ListLowerAlpha:
        return ListType::LowerLetter;
    case QTextListFormat::ListUpperAlpha:
        return ListType::UpperLetter;
    case QTextListFormat::ListLowerRoman:
        return ListType::LowerRoman;
    case QTextListFormat::ListUpperRoman:
        return ListType::UpperRoman;
    default:
        return ListType::None;
    }
}

// Counts a..z, aa, ab and so on. There is no zero digit, so n is lowered by one before each
// division: 28 becomes 27, giving 'b' and a rest of 1, which becomes 0 and gives 'a', so the
// result is "ab". Zero or a negative n gives an empty string.
QString letters(int n, char first)
{
    QString s;
    while (n > 0) {
        --n;
        s.prepend(QChar(first + n % 26));
        n /= 26;
    }
    return s;
}

// Numbers outside 1..3999 are written in decimal, as the table has no digit above 1000.
QString roman(int n, bool upper)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    // The order from large to small matters, because the loop takes the largest value that still
    // fits. The pairs such as "cm" are entries of their own, so 1994 becomes m, cm, xc, iv without
    // a special case for subtraction.
    static const struct
    {
        int value;
        const char *digits;
    } table[]
        = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
           {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    for (const auto &t : table) {
        while (n >= t.value) {
            s += QLatin1String(t.digits);
            n -= t.value;
        }
    }
    return upper ? s.toUpper() : s;
}

// The name depends only on the content, so equal pictures in a document share one resource.
QString imageName(const QByteArray &bytes)
{
    return QStringLiteral("lrvzq-image:")
           + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// size must not be empty, or there is no bitmap to paint on.
QImage placeholderImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(235, 235, 235));
    QPainter p(&image);
    p.setPen(QColor(130, 130, 130));
    // The outline of drawRect() reaches one pixel beyond the given width and height, so one is
    // taken off to keep the right and bottom edges visible.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.drawLine(0, 0, size.width() - 1, size.height() - 1);
    p.drawLine(0, size.height() - 1, size.width() - 1, 0);
    return image;
}

// The shown image becomes a document resource named after the kept bytes.
QTextImageFormat registeredImage(QTextDocument *doc, const QImage &shown, const QByteArray &bytes,
                                 const QString &kind, QSizeF displaySize, bool resizable)
{
    // The kind is hashed together with the bytes, so the same bytes under another kind get another
    // name. The shown bitmap is not part of the name: registering the same kind and bytes again
    // replaces the bitmap.
    const QString name = imageName(kind.toLatin1() + bytes);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), shown);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(displaySize.width());
    f.setHeight(displaySize.height());
    f.setProperty(ImageDataProperty, bytes);
    f.setProperty(ImageKindProperty, kind);
    f.setProperty(ImageResizableProperty, resizable);
    return f;
}

} // namespace

QTextListFormat makeListFormat(ListType type, int start, int indent)
{
    QTextListFormat f;
    f.setIndent(qMax(1, indent));
    // Bullets show no number, so they keep Qt's own drawing whatever start is. An Arabic list from
    // 5 gets the undefined native style, with ListDecimal and 5 in the user properties.
    if (start == 1 || type == ListType::Bullet) {
        f.setStyle(nativeStyle(type));
    } else {
        f.setStyle(QTextListFormat::ListStyleUndefined);
        f.setProperty(ListStyleProperty, int(nativeStyle(type)));
        f.setProperty(ListStartProperty, start);
    }
    return f;
}

// The user property is looked at first, because a list with its own start number has an undefined
// native style that would read as None.
ListType listType(const QTextFormat &listFormat)
{
    const int style = listFormat.hasProperty(ListStyleProperty)
                          ? listFormat.intProperty(ListStyleProperty)
                          : listFormat.intProperty(QTextFormat::ListStyle);
    return typeOfStyle(style);
}

int listStart(const QTextFormat &listFormat)
{
    return listFormat.hasProperty(ListStartProperty) ? listFormat.intProperty(ListStartProperty)
                                                     : 1;
}

// Both tests are needed: a list of type None also has an undefined native style, but there is no
// marker to draw for it.
bool drawsOwnMarkers(const QTextFormat &listFormat)
{
    return listFormat.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined
           && listType(listFormat) != ListType::None;
}

int listItemNumber(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return 0;
    // itemNumber() counts from 0, so the third paragraph of a list that starts at 5 gets 5 + 2 =
    // 7.
    return listStart(list->format()) + list->itemNumber(block);
}

QString listItemText(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return {};
    const QTextListFormat f = list->format();
    const int n = listItemNumber(block);
    QString number;
    switch (listType(f)) {
    case ListType::Bullet:
        return QString(QChar(0x2022));
    case ListType::Arabic:
        number = QString::number(n);
        break;
    case ListType::LowerLetter:
        number = letters(n, 'a');
        break;
    case ListType::UpperLetter:
        number = letters(n, 'A');
        break;
    case ListType::LowerRoman:
        number = roman(n, false);
        break;
    case ListType::UpperRoman:
        number = roman(n, true);
        break;
    case ListType::None:
        return {};
    }
    // An unset suffix means a full stop, while a suffix explicitly set to an empty string is kept
    // empty.
    const QString suffix
        = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    return f.numberPrefix() + number + suffix;
}

// Each touched paragraph first leaves its old list. The first one then founds a new list and the
// rest join it, so a selection across several lists ends up as a single list numbered from start.
void setListFormat(QTextCursor &cursor, ListType type, int start)
{
    // Groups the changes to all paragraphs into one undo step.
    cursor.beginEditBlock();
    QTextDocument *doc = cursor.document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    // A selection that ends at the very start of a paragraph includes that paragraph too.
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    int indent = 1;
    // The new list takes over the indent level of the first paragraph's old list. It has to be
    // read here, before the loop removes that paragraph.
    if (const QTextList *old = block.textList())
        indent = old->format().indent();
    QTextList *list = nullptr;
    for (;; block = block.next()) {
        if (QTextList *old = block.textList()) {
            // Qt keeps a removed paragraph indented by the list's indent; a paragraph that
            // leaves a list goes back to the margin.
            old->remove(block);
            QTextCursor at(block);
            // Read only after remove(), which has just changed the block's indent.
            QTextBlockFormat bf = block.blockFormat();
            bf.setIndent(0);
            at.setBlockFormat(bf);
        }
        if (type != ListType::None) {
            if (!list) {
                QTextCursor at(block);
                list = at.createList(makeListFormat(type, start, indent));
            } else {
                list->add(block);
            }
        }
        if (block == last || !block.isValid())
            break;
    }
    cursor.endEditBlock();
}

// Draws each marker to the left of its paragraph's first line, on the same baseline. Lists that Qt
// numbers itself are skipped, otherwise their markers would be painted twice.
void paintListMarkers(QPainter *painter, const QTextDocument *doc, const QRectF &clip)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list || !drawsOwnMarkers(list->format()))
            continue;
        const QRectF br = layout->blockBoundingRect(block);
        if (!br.intersects(clip) || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        const QTextLine line = block.layout()->lineAt(0);
        // The marker follows the font and colour of the paragraph's first piece of text; an empty
        // paragraph has none, so its block format is used.
        QTextCharFormat cf = block.charFormat();
        if (block.begin() != block.end())
            cf = block.begin().fragment().charFormat();
        // Binding the font to the paint device makes its metrics match that resolution, which
        // matters when a printer is the target.
        const QFont font(cf.font(), painter->device());
        const QFontMetricsF fm(font);
        const QString text = listItemText(block);
        // Markers are right-aligned one space before the text, so "9." and "10." end at the same
        // x. With text at 40, a space of 4 and a marker 12 wide, right is 36 and drawing starts at
        // 24.
        const qreal right = br.left() + line.x() - fm.horizontalAdvance(u' ');
        painter->save();
        painter->setFont(font);
        // Without a text colour of its own, the marker keeps the pen the caller has set.
        if (cf.foreground().style() != Qt::NoBrush)
            painter->setPen(cf.foreground().color());
        painter->drawText(
            QPointF(right - fm.horizontalAdvance(text), br.top() + line.y() + line.ascent()), text);
        painter->restore();
    }
}

QTextImageFormat makeImageFormat(QTextDocument *doc, const QByteArray &bytes, bool resizable,
                                 QSizeF displaySize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Must be asked before read(), because format() can come back empty once the image has been
    // read.
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray kept = bytes;
    QString kind = QStringLiteral("jpegblip");
    if (format != "jpeg" && format != "jpg") {
        kind = QStringLiteral("pngblip");
        if (format != "png") {
            QBuffer out(&kept);
            // Opening with WriteOnly does not empty the buffer, so without this the tail of a
            // longer original would stay behind the PNG data.
            kept.clear();
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
        }
    }
    return registeredImage(doc, image, kept, kind,
                           displaySize.isEmpty() ? QSizeF(image.size()) : displaySize, resizable);
}

QTextImageFormat makePlaceholderImageFormat(QTextDocument *doc, const QByteArray &bytes,
                                            const QString &kind, QSizeF displaySize,
                                            QSize sourceSize, QSize bitmapSize)
{
    if (displaySize.isEmpty())
        displaySize = QSizeF(64, 64);
    if (bitmapSize.isEmpty())
        bitmapSize = placeholderBitmapSize(displaySize);
    QTextImageFormat f
        = registeredImage(doc, placeholderImage(bitmapSize), bytes, kind, displaySize, true);
    f.setProperty(ImageSourceSizeProperty, sourceSize);
    return f;
}

// Decodes nothing: bytes and kind are stored as passed, and shown only serves the display.
QTextImageFormat makeDrawnImageFormat(QTextDocument *doc, const QImage &shown,
                                      const QByteArray &bytes, const QString &kind,
                                      QSizeF displaySize, QSize sourceSize, bool resizable)
{
    QTextImageFormat f = registeredImage(doc, shown, bytes, kind, displaySize, resizable);
    f.setProperty(ImageSourceSizeProperty, sourceSize);
    return f;
}

QSize placeholderBitmapSize(QSizeF displaySize)
{
    // Drawn scaled to the picture's display size; the bitmap itself stays small.
    if (displaySize.isEmpty())
        displaySize = QSizeF(64, 64);
    // Each side is limited to 8..256 separately, so 1000 x 3 becomes 256 x 8. The changed
    // proportions do not matter, as the display size sets the drawn shape.
    return displaySize.toSize().boundedTo(QSize(256, 256)).expandedTo(QSize(8, 8));
}

bool insertImage(QTextCursor &cursor, const QByteArray &bytes, bool resizable)
{
    const QTextImageFormat f = makeImageFormat(cursor.document(), bytes, resizable);
    // An unreadable picture leaves the document unchanged, since makeImageFormat() returns before
    // registering a resource.
    if (f.name().isEmpty())
        return false;
    cursor.insertImage(f);
    return true;
}

QTextCharFormat charFormatAt(const QTextDocument *doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.contains(position))
            return f.charFormat();
    }
    // Reached in an empty paragraph or when position is on the paragraph's end, which belongs to
    // no fragment.
    return block.charFormat();
}

QColor pageColor(const QTextDocument *doc)
{
    const QBrush brush = doc->rootFrame()->frameFormat().background();
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

void setPageColor(QTextDocument *doc, const QColor &color)
{
    // Starts from the current format so that the root frame's other settings, such as its margin,
    // survive.
    QTextFrameFormat f = doc->rootFrame()->frameFormat();
    if (color.isValid())
        f.setBackground(color);
    else
        f.clearBackground();
    doc->rootFrame()->setFrameFormat(f);
}

} // namespace lrvzq::RichText
