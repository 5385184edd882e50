/*
 * An editor widget on top of QTextEdit that loads, saves, copies and pastes RTF and reads or
 * changes the format of the selection. Most character setters fill a format with just their own
 * properties and pass it to mergeFormat, while the getters go through selectionFormat. Dragging a
 * picture's corner runs through the three mouse handlers: the press stores position and size,
 * moves resize from those values, and the release ends the drag. A release without a drag or
 * selection may report a link instead.
 */
#include "richtext/ui/RichEdit.h"

#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>

namespace lrvzq {
namespace {

const QString RtfMime = QStringLiteral("text/rtf");
const QString RtfMimeAlt = QStringLiteral("application/rtf");
constexpr int CornerGrip = 8; // pixels of a picture's lower right corner that start a resize

} // namespace

RichEdit::RichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // Delivers move events with no button held, which the cursor shapes in mouseMoveEvent depend
    // on.
    setMouseTracking(true);
    // One user action can change both caret and selection, so receivers may get the signal twice
    // in a row.
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichEdit::caretOrSelectionChanged);
    connect(this, &QTextEdit::selectionChanged, this, &RichEdit::caretOrSelectionChanged);
}

bool RichEdit::loadBytes(const QByteArray &bytes, QString *error, const QString &codePage,
                         RichText::ReadReport *report)
{
    const bool ok = RichText::loadBytes(document(), bytes, error, codePage, report);
    // The document already holds this colour, so setPageColor only brings the palette in line with
    // it. It runs after a failed load too, to match whatever the document contains.
    setPageColor(RichText::pageColor(document()));
    return ok;
}

QByteArray RichEdit::saveBytes() const
{
    return RichText::saveBytes(*document());
}

bool RichEdit::insertRtf(const QByteArray &rtf, QString *error)
{
    QTextCursor c = textCursor();
    const bool ok = RtfReader::insert(c, rtf, error);
    // textCursor() returned a copy; the widget's caret follows the inserted text only once the
    // copy is handed back.
    setTextCursor(c);
    return ok;
}

int RichEdit::selectionStart() const
{
    return textCursor().selectionStart();
}

int RichEdit::selectionLength() const
{
    return textCursor().selectionEnd() - textCursor().selectionStart();
}

QString RichEdit::selectedText() const
{
    QString s = textCursor().selectedText();
    // Qt marks paragraph breaks in a selection with U+2029. The replacement is one for one, so the
    // length still equals selectionLength().
    s.replace(QChar::ParagraphSeparator, u'\n');
    return s;
}

void RichEdit::setSelection(int start, int length)
{
    QTextCursor c(document());
    // characterCount() includes the final paragraph separator. For "abc" it is 4 and the last
    // position is 3, so a selection from 1 with length 10 ends at 3.
    const int last = document()->characterCount() - 1;
    c.setPosition(qBound(0, start, last));
    c.setPosition(qBound(0, start + length, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichEdit::replaceSelection(const QString &text)
{
    // insertText removes the selected text first; without a selection it inserts at the caret.
    textCursor().insertText(text);
}

QTextCharFormat RichEdit::selectionFormat() const
{
    QTextCursor c = textCursor();
    if (c.hasSelection() && c.position() < c.anchor()) {
        // charFormat() is the format left of the position: look from the selection's start
        const int start = c.selectionStart();
        // For a selection from 5 to 9 with the caret at 5, the format is read at 6, which is that
        // of the first selected character.
        c.setPosition(start + 1);
    }
    return c.charFormat();
}

// Properties missing from the format stay as they are, so changing the size keeps mixed colours.
// The second call works on the widget's own cursor, so text typed next takes the format too.
void RichEdit::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor c = textCursor();
    c.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
}

QString RichEdit::selectionFontName() const
{
    const QStringList families = selectionFormat().fontFamilies().toStringList();
    return families.isEmpty() ? document()->defaultFont().family() : families.first();
}

void RichEdit::setSelectionFontName(const QString &family)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    mergeFormat(f);
}

qreal RichEdit::selectionFontSize() const
{
    const QTextCharFormat f = selectionFormat();
    if (f.hasProperty(QTextFormat::FontPointSize))
        return f.fontPointSize();
    // A font sized in pixels reports -1 points, hence the fallback to 12.
    const qreal base = document()->defaultFont().pointSizeF();
    return base > 0 ? base : 12;
}

void RichEdit::setSelectionFontSize(qreal points)
{
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeFormat(f);
}

RichEdit::Styles RichEdit::selectionStyles() const
{
    const QTextCharFormat f = selectionFormat();
    // Semi-bold text already counts as bold here.
    return {f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline(),
            f.fontStrikeOut()};
}

// All four styles are set, false ones included, so a selection with mixed styles becomes uniform.
void RichEdit::setSelectionStyles(Styles styles)
{
    QTextCharFormat f;
    f.setFontWeight(styles.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(styles.italic);
    f.setFontUnderline(styles.underline);
    f.setFontStrikeOut(styles.strikeOut);
    mergeFormat(f);
}

QColor RichEdit::selectionTextColor() const
{
    const QTextCharFormat f = selectionFormat();
    return f.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                 : f.foreground().color();
}

void RichEdit::setSelectionTextColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeFormat(f);
}

// An invalid colour stands for no highlight, and passing it to setSelectionHighlightColor removes
// one.
QColor RichEdit::selectionHighlightColor() const
{
    const QTextCharFormat f = selectionFormat();
    return f.background().style() == Qt::NoBrush ? QColor() : f.background().color();
}

void RichEdit::setSelectionHighlightColor(const QColor &color)
{
    QTextCursor c = textCursor();
    QTextCharFormat f;
    if (color.isValid()) {
        f.setBackground(color);
        mergeFormat(f);
        return;
    }
    // Clearing needs the property removed, which merging cannot do.
    c.beginEditBlock();
    for (QTextBlock b = document()->findBlock(c.selectionStart());
         b.isValid() && b.position() <= c.selectionEnd(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // The part of the fragment inside the selection: a fragment from 10 to 20 and a
            // selection from 15 to 30 give 15 to 20. Fragments outside, or an empty selection,
            // give from >= to.
            const int from = qMax(frag.position(), c.selectionStart());
            const int to = qMin(frag.position() + frag.length(), c.selectionEnd());
            if (from >= to)
                continue;
            // A separate cursor leaves c and its selection bounds in place for the rest of the
            // loop.
            QTextCursor part(document());
            part.setPosition(from);
            part.setPosition(to, QTextCursor::KeepAnchor);
            // setCharFormat replaces the whole format, so it has to start from the fragment's own
            // to keep font, size and colour.
            QTextCharFormat cf = frag.charFormat();
            cf.clearBackground();
            part.setCharFormat(cf);
        }
    }
    c.endEditBlock();
    // With no selection the loop has changed nothing; what is cleared is the format for the text
    // typed next.
    if (!c.hasSelection()) {
        QTextCharFormat current = currentCharFormat();
        current.clearBackground();
        setCurrentCharFormat(current);
    }
}

Qt::Alignment RichEdit::paragraphAlignment() const
{
    // The mask also lets AlignAbsolute through, which setParagraphAlignment adds, so test the
    // result with & and not with ==.
    return alignment() & Qt::AlignHorizontal_Mask;
}

void RichEdit::setParagraphAlignment(Qt::Alignment a)
{
    // Without this flag Qt swaps left and right in right-to-left paragraphs.
    if (a & (Qt::AlignLeft | Qt::AlignRight))
        a |= Qt::AlignAbsolute;
    setAlignment(a);
}

RichText::ListType RichEdit::listType() const
{
    const QTextList *list = textCursor().currentList();
    return list ? RichText::listType(list->format()) : RichText::ListType::None;
}

int RichEdit::listStart() const
{
    const QTextList *list = textCursor().currentList();
    return list ? RichText::listStart(list->format()) : 1;
}

void RichEdit::setListFormat(RichText::ListType type, int start)
{
    QTextCursor c = textCursor();
    RichText::setListFormat(c, type, start);
    // The list markers are drawn by paintEvent over the whole visible area, so all of it is
    // repainted.
    viewport()->update();
}

int RichEdit::paragraphIndentTwips() const
{
    // A twip is 1/1440 inch, so 15 to a pixel means 96 pixels per inch: a margin of 48 reads as
    // 720.
    return qRound(textCursor().blockFormat().leftMargin() * 15);
}

void RichEdit::setParagraphIndentTwips(int twips)
{
    QTextBlockFormat f;
    // Dividing by 15.0 keeps fractions: 100 twips are stored as about 6.67 pixels and read back as
    // 100. Negative indents become 0.
    f.setLeftMargin(qMax(0, twips) / 15.0);
    textCursor().mergeBlockFormat(f);
}

QColor RichEdit::pageColor() const
{
    return RichText::pageColor(document());
}

void RichEdit::setPageColor(const QColor &color)
{
    // An unchanged colour must not touch the document, since loadBytes comes through here as well.
    // The palette is set in either case.
    if (color != RichText::pageColor(document()))
        RichText::setPageColor(document(), color);
    QPalette p = palette();
    // An invalid colour brings back the application's default background.
    p.setColor(QPalette::Base, color.isValid() ? color : QPalette().color(QPalette::Base));
    setPalette(p);
}

int RichEdit::find(const QString &text, RichText::FindOptions options)
{
    const int at
        = RichText::findNext(document(), text, selectionStart(), selectionLength(), options);
    // Without a match, caret, selection and focus stay as they were.
    if (at >= 0) {
        setFocus();
        setSelection(at, int(text.size()));
    }
    return at;
}

bool RichEdit::insertPicture(const QByteArray &bytes, bool resizable)
{
    QTextCursor c = textCursor();
    if (!RichText::insertImage(c, bytes, resizable))
        return false;
    setTextCursor(c);
    return true;
}

bool RichEdit::insertPictureFile(const QString &path, bool resizable, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (insertPicture(f.readAll(), resizable))
        return true;
    if (error)
        *error = QStringLiteral("unsupported picture format");
    return false;
}

bool RichEdit::resizePictureAt(int position, const QSizeF &size)
{
    QTextImageFormat f = RichText::charFormatAt(document(), position).toImageFormat();
    // Text that is no picture gives an invalid image format. A width or height of 0 or less is
    // refused as well.
    if (!f.isValid() || !f.property(RichText::ImageResizableProperty).toBool() || size.isEmpty())
        return false;
    QTextCursor c(document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    // Each side is limited on its own: 5000 by 2500 is stored as 4000 by 2500.
    f.setWidth(qBound(4.0, size.width(), 4000.0));
    f.setHeight(qBound(4.0, size.height(), 4000.0));
    c.setCharFormat(f);
    return true;
}

void RichEdit::setDisplayOnly(bool on)
{
    setReadOnly(on);
    // Has to follow setReadOnly, which sets interaction flags of its own.
    setTextInteractionFlags(on ? Qt::TextSelectableByMouse : Qt::TextEditorInteraction);
}

void RichEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the markers land on top of its background.
    QTextEdit::paintEvent(event);
    QPainter p(viewport());
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Shifts the painter to document coordinates. Scrolled down by 200, a marker at 210 appears at
    // 10, and the event's rectangle is moved the opposite way to match.
    p.translate(-offset);
    RichText::paintListMarkers(&p, document(), QRectF(event->rect()).translated(offset));
}

// Position of the resizable picture whose lower right corner is under the point, or -1.
int RichEdit::resizablePictureCorner(const QPoint &viewportPos) const
{
    const QPointF docPos
        = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(docPos, Qt::FuzzyHit);
    // The hit position is the gap nearest to the point, which may lie a character or two away.
    for (int pos = qMax(0, hit - 2); pos <= hit + 1; ++pos) {
        const QTextImageFormat f = RichText::charFormatAt(document(), pos).toImageFormat();
        if (!f.isValid() || !f.property(RichText::ImageResizableProperty).toBool())
            continue;
        QTextCursor at(document());
        at.setPosition(pos);
        const QTextBlock block = at.block();
        const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
        if (!line.isValid())
            continue;
        const QRectF br = document()->documentLayout()->blockBoundingRect(block);
        // The right edge is the picture's left edge plus its width, and the bottom is the baseline
        // of its line. With a left edge at 20 and a width of 100 the corner lies at 120, and 112
        // to 128 counts as a hit.
        const qreal right = br.left() + line.cursorToX(pos - block.position()) + f.width();
        const qreal bottom = br.top() + line.y() + line.ascent();
        if (qAbs(docPos.x() - right) <= CornerGrip && qAbs(docPos.y() - bottom) <= CornerGrip)
            return pos;
    }
    return -1;
}

void RichEdit::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        // Set anew on each left press while editable, and -1 when no corner is hit.
        m_resizePos = resizablePictureCorner(m_pressPos);
        if (m_resizePos >= 0) {
            const QTextImageFormat f
                = RichText::charFormatAt(document(), m_resizePos).toImageFormat();
            m_resizeOrigin = m_pressPos;
            m_resizeStartSize = QSizeF(f.width(), f.height());
            event->accept();
            // Returning before the base class keeps the caret and the selection where they are
            // during the drag.
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void RichEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_resizePos >= 0 && (event->buttons() & Qt::LeftButton)) {
        // Keep the aspect ratio: follow the larger of the two drag directions.
        const QPoint d = pos - m_resizeOrigin;
        const qreal w0 = m_resizeStartSize.width();
        const qreal h0 = m_resizeStartSize.height();
        // Always measured from the size at the press, so small moves don't add up errors. Dragging
        // a 200 by 100 picture by (50, 10) compares 1.25 with 1.1 and gives 250 by 125. Past the
        // opposite corner the scale turns negative, and resizePictureAt refuses the size.
        const qreal scale = qMax((w0 + d.x()) / w0, (h0 + d.y()) / h0);
        resizePictureAt(m_resizePos, QSizeF(w0 * scale, h0 * scale));
        return;
    }
    const bool corner = !isReadOnly() && resizablePictureCorner(pos) >= 0;
    const bool link
        = !RichText::webAddressAt(document(), cursorForPosition(pos).position()).isEmpty();
    viewport()->setCursor(corner ? Qt::SizeFDiagCursor
                          : link ? Qt::PointingHandCursor
                                 : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void RichEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_resizePos >= 0) {
        // Reset before the signal, so that its receivers find no drag in progress.
        m_resizePos = -1;
        emit textChanged();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // A move of (2, 2) adds up to 4 and no longer counts as a click. The base class has handled
    // the release by now, so the selection is up to date.
    if (event->button() != Qt::LeftButton || (pos - m_pressPos).manhattanLength() > 3
        || textCursor().hasSelection())
        return;
    const QTextCursor at = cursorForPosition(pos);
    int position = at.position();
    // cursorForPosition gives the gap nearest to the point: test the character on its left too.
    QUrl url = RichText::webAddressAt(document(), position);
    if (url.isEmpty() && position > 0)
        url = RichText::webAddressAt(document(), position - 1);
    if (!url.isEmpty())
        emit linkClicked(url);
}

bool RichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(RtfMime) || source->hasFormat(RtfMimeAlt) || source->hasImage()
           || QTextEdit::canInsertFromMimeData(source);
}

QMimeData *RichEdit::createMimeDataFromSelection() const
{
    // QTextEdit's own mime data lists a fixed set of formats; build a plain one that can carry RTF.
    const QTextDocumentFragment fragment = textCursor().selection();
    // Created without a parent: whoever receives it, such as the clipboard, takes ownership.
    auto *data = new QMimeData;
    data->setText(fragment.toPlainText());
    data->setHtml(fragment.toHtml());
    const QByteArray rtf = RtfWriter::write(fragment);
    data->setData(RtfMime, rtf);
    data->setData(RtfMimeAlt, rtf);
    return data;
}

void RichEdit::insertFromMimeData(const QMimeData *source)
{
    // Tries the richest form first. RTF that can't be inserted falls through to the other type,
    // then to the picture and at last to QTextEdit.
    for (const QString &type : {RtfMime, RtfMimeAlt}) {
        if (source->hasFormat(type) && insertRtf(source->data(type)))
            return;
    }
    // An image that comes with text is left to QTextEdit, so the text is not lost to a picture of
    // it.
    if (source->hasImage() && !source->hasText()) {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        // insertPicture takes encoded bytes, so the image is packed as PNG.
        qvariant_cast<QImage>(source->imageData()).save(&out, "PNG");
        if (insertPicture(png, true))
            return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace lrvzq
