#pragma once

#include "richtext/ui/RichEdit.h"

namespace lrvzq {

// Read-only rich text shown like a label: no frame, no scroll bars, as high as its text at its
// width (entry cards of the overview views).
class RichLabel : public RichEdit
{
    Q_OBJECT
public:
    explicit RichLabel(QWidget *parent = nullptr);
    // Shows an entry body (RTF or plain 8-bit text).
    void setBody(const QByteArray &bytes);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};

} // namespace lrvzq
