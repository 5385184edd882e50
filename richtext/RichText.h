#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

class QImage;
class QPainter;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// Document conventions of the rich-text component shared by the reader, the writer, the editor
// and the print layer.
namespace lrvzq::RichText {

// --- List formats -------------------------------------------------------------------------
// Qt 6.4 lists always count from 1. A list that starts elsewhere keeps its first number in
// ListStartProperty; its native style is then set to ListStyleUndefined (so Qt draws no wrong
// number) and the real style lives in ListStyleProperty. paintListMarkers() draws the numbers of
// such lists; the editor and the print layer call it after Qt has painted the text.
constexpr int ListStartProperty = QTextFormat::UserProperty + 1; // int, default 1
constexpr int ListStyleProperty = QTextFormat::UserProperty + 2; // int QTextListFormat::Style
// Hanging offset of a list's paragraphs in twips (RTF \fi), when not the usual 360.
constexpr int ListHangingProperty = QTextFormat::UserProperty + 3;

// The list types of the editor's paragraph format.
enum class ListType {
    None = 0,
    Bullet = 1,
    Arabic = 2,
    LowerLetter = 3,
    UpperLetter = 4,
    LowerRoman = 5,
    UpperRoman = 6
};

// A list format of the given type (not None), first number and indent level (>= 1).
QTextListFormat makeListFormat(ListType type, int start = 1, int indent = 1);
ListType listType(const QTextFormat &listFormat);
int listStart(const QTextFormat &listFormat);
// True when paintListMarkers() has to draw this list's numbers.
bool drawsOwnMarkers(const QTextFormat &listFormat);
// Marker of a list paragraph as shown ("5.", "e.", "a)", "(v)", U+2022), empty outside lists.
QString listItemText(const QTextBlock &block);
// Number of a list paragraph counted from its list's start number; 0 outside lists.
int listItemNumber(const QTextBlock &block);
// Gives every paragraph touched by the cursor (or its selection) the list type and start
// number; None takes the paragraphs out of their list.
void setListFormat(QTextCursor &cursor, ListType type, int start = 1);
// Draws the markers of lists that start at a number other than 1. The painter is in document
// coordinates; only blocks crossing clip are drawn.
void paintListMarkers(QPainter *painter, const QTextDocument *doc, const QRectF &clip);

// --- Pictures -----------------------------------------------------------------------------
// Embedded pictures are QTextImageFormat characters whose name is a document image resource
// ("lrvzq-image:<sha1>"). The original bytes travel in the format so that writing the document
// again writes them back, including pictures Qt cannot draw (WMF/EMF), which show a placeholder.
constexpr int ImageResizableProperty = QTextFormat::UserProperty + 10; // bool; false for smileys
constexpr int ImageDataProperty = QTextFormat::UserProperty + 11;      // QByteArray, original bytes
constexpr int ImageKindProperty = QTextFormat::UserProperty + 12;      // QString RTF keyword:
                                                                       // "pngblip", "jpegblip",
// "wmetafile8", "emfblip", ...
constexpr int ImageSourceSizeProperty
    = QTextFormat::UserProperty + 13; // QSize \picw/\pich of metafiles

// Registers the picture bytes with the document and returns the image format to insert.
// PNG and JPEG bytes are kept as they are; other formats Qt reads are converted to PNG. Returns
// a format with an empty name() when Qt cannot read the bytes. displaySize empty = the picture's
// own size.
QTextImageFormat makeImageFormat(QTextDocument *doc, const QByteArray &bytes, bool resizable,
                                 QSizeF displaySize = {});
// The same for bytes Qt cannot draw: a placeholder of displaySize is shown, kind is the RTF
// picture keyword to write back. The placeholder's own bitmap is bitmapSize (empty: the size
// placeholderBitmapSize gives), drawn scaled.
QTextImageFormat makePlaceholderImageFormat(QTextDocument *doc, const QByteArray &bytes,
                                            const QString &kind, QSizeF displaySize,
                                            QSize sourceSize, QSize bitmapSize = {});
// The same with a bitmap drawn from those bytes (a rendered metafile) in place of the placeholder.
QTextImageFormat makeDrawnImageFormat(QTextDocument *doc, const QImage &shown,
                                      const QByteArray &bytes, const QString &kind,
                                      QSizeF displaySize, QSize sourceSize, bool resizable);
// The bitmap a placeholder of displaySize gets: at most 256 x 256 pixels.
QSize placeholderBitmapSize(QSizeF displaySize);
// Inserts a picture file's bytes at the cursor; false when Qt cannot read them.
[[nodiscard]] bool insertImage(QTextCursor &cursor, const QByteArray &bytes, bool resizable);

// Format of the character at a document position (QTextCursor::charFormat() gives the format
// left of the cursor and hides picture formats).
QTextCharFormat charFormatAt(const QTextDocument *doc, int position);

// Page colour kept as the background of the root frame; invalid QColor = none.
QColor pageColor(const QTextDocument *doc);
void setPageColor(QTextDocument *doc, const QColor &color);

} // namespace lrvzq::RichText
