/*
 * Measures the text in a throwaway copy to tell the layout how high the widget must be at a given
 * width, and asks for a new layout pass whenever the document's size changes.
 */
#include "richtext/ui/RichLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cmath>

namespace lrvzq {

RichLabel::RichLabel(QWidget *parent)
    : RichEdit(parent)
{
    setDisplayOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

void RichLabel::setBody(const QByteArray &bytes)
{
    (void)loadBytes(bytes);
    updateGeometry();
}

int RichLabel::heightForWidth(int width) const
{
    // Measured on a clone: setting the width on the shown document would lay it out anew and could
    // emit documentSizeChanged, whose handler asks for yet another layout pass.
    QTextDocument *doc = document()->clone();
    doc->setTextWidth(width);
    const int h = int(std::ceil(doc->documentLayout()->documentSize().height()));
    delete doc;
    return h + 2 * frameWidth();
}

QSize RichLabel::sizeHint() const
{
    const int w = qMax(100, width());
    return {w, heightForWidth(w)};
}

} // namespace lrvzq
