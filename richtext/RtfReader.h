#pragma once

#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace lrvzq {

// Reads RTF as the Windows rich-edit control, WordPad, Word and LibreOffice write it. Damaged or
// truncated input loads as far as it can be understood; unknown parts are skipped. Hostile input
// stops at the limits of BodyLimits.h; report (when given) tells what was left out.
class RtfReader
{
public:
    // True when the bytes start with "{\rtf" after optional white space or a UTF-8 BOM.
    static bool isRtf(const QByteArray &bytes);
    // Replaces the document's content (and page colour). False only when the bytes are not RTF.
    [[nodiscard]] static bool read(QTextDocument *doc, const QByteArray &rtf,
                                   QString *error = nullptr,
                                   RichText::ReadReport *report = nullptr);
    // Inserts the RTF at the cursor, replacing its selection, as one undo step.
    [[nodiscard]] static bool insert(QTextCursor &cursor, const QByteArray &rtf,
                                     QString *error = nullptr,
                                     RichText::ReadReport *report = nullptr);
    // Text only, without building a document: paragraphs end with '\n', pictures and list
    // markers are left out. Non-RTF bytes give an empty string.
    static QString plainText(const QByteArray &rtf, RichText::ReadReport *report = nullptr);
};

} // namespace lrvzq
