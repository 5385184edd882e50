#pragma once

#include "richtext/BodyLimits.h"
#include "richtext/RichText.h"
#include "richtext/TextFind.h"

#include <QTextEdit>
#include <QUrl>

namespace lrvzq {

// The diary's rich-text editor: a QTextEdit that loads and saves RTF entry bodies and offers the
// selection and paragraph operations of the formatting commands. Logic lives in lrvzq_richtext.
class RichEdit : public QTextEdit
{
    Q_OBJECT
public:
    struct Styles
    {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        bool operator==(const Styles &) const = default;
    };

    explicit RichEdit(QWidget *parent = nullptr);

    // Whole content as a byte stream (RTF, or plain 8-bit text in codePage); report tells what the
    // reader's limits left out.
    [[nodiscard]] bool loadBytes(const QByteArray &bytes, QString *error = nullptr,
                                 const QString &codePage = QStringLiteral("windows-1252"),
                                 RichText::ReadReport *report = nullptr);
    QByteArray saveBytes() const;
    // Inserts RTF at the selection as one undo step.
    [[nodiscard]] bool insertRtf(const QByteArray &rtf, QString *error = nullptr);

    // Selection in document positions.
    int selectionStart() const;
    int selectionLength() const;
    QString selectedText() const;
    void setSelection(int start, int length);
    void replaceSelection(const QString &text);

    // Character format of the selection (of the caret when nothing is selected).
    QString selectionFontName() const;
    void setSelectionFontName(const QString &family);
    qreal selectionFontSize() const;
    void setSelectionFontSize(qreal points);
    Styles selectionStyles() const;
    void setSelectionStyles(Styles styles);
    QColor selectionTextColor() const;
    void setSelectionTextColor(const QColor &color);
    QColor selectionHighlightColor() const; // invalid = none
    void setSelectionHighlightColor(const QColor &color);

    // Paragraph format of the selection.
    Qt::Alignment paragraphAlignment() const;
    void setParagraphAlignment(Qt::Alignment alignment);
    RichText::ListType listType() const;
    int listStart() const;
    void setListFormat(RichText::ListType type, int start = 1);

    // Start indent of the selected paragraphs in twips beyond their list level (list numbering
    // on Tab moves it in 300-twip steps).
    int paragraphIndentTwips() const;
    void setParagraphIndentTwips(int twips);

    // Background colour of the whole control (the entry's page colour).
    QColor pageColor() const;
    void setPageColor(const QColor &color);

    // Selects and returns the next match by the editor's Find rules, or -1.
    int find(const QString &text, RichText::FindOptions options);

    // Pictures at the caret: resizable ones can be resized by dragging their lower right corner.
    [[nodiscard]] bool insertPicture(const QByteArray &bytes, bool resizable);
    [[nodiscard]] bool insertPictureFile(const QString &path, bool resizable,
                                         QString *error = nullptr);
    // Changes the display size of the resizable picture at position; false for other characters.
    bool resizePictureAt(int position, const QSizeF &size);

    // Read-only display without caret (labels, overview views).
    void setDisplayOnly(bool on);

signals:
    // The caret moved or the selection changed (format buttons follow it).
    void caretOrSelectionChanged();
    // A web address in the text was clicked; the caller decides whether to open it.
    void linkClicked(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void mergeFormat(const QTextCharFormat &format);
    QTextCharFormat selectionFormat() const;
    int resizablePictureCorner(const QPoint &viewportPos) const;

    int m_resizePos = -1;
    QPoint m_resizeOrigin;
    QSizeF m_resizeStartSize;
    QPoint m_pressPos;
};

} // namespace lrvzq
