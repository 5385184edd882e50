#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace lrvzq::editing {

// Font sizes the editor accepts; a step never leaves this range.
constexpr int MinFontSize = 1;
constexpr int MaxFontSize = 1638;

// The size selector's text changed by delta points and kept within the accepted range. False
// (and *ok false) when the text is not a whole number.
struct SizeStep
{
    bool ok = false;
    int size = 0;
};
SizeStep stepFontSize(const QString &sizeText, int delta);
// The size selector's text read as a whole number and kept within the accepted range.
SizeStep parseFontSize(const QString &sizeText);

// Links found in entry text come from imports and notes too: only these schemes are handed to
// the desktop (a file: or javascript: link would run or reveal local things).
bool isOpenableLink(const QUrl &url);

// The name an exported file gets: the extension ".rtf", replacing any other.
QString withRtfExtension(const QString &path);

// The smiley files of a folder in the order the picker shows them: *.jpg, *.bmp, *.gif, *.png,
// each group by name. File names only.
QStringList smileyFiles(const QString &folder);

// A filter of the form "Caption|*.a; *.b|Caption 2|*.c" turned into a file dialog filter
// "Caption (*.a *.b);;Caption 2 (*.c)".
QString dialogFilter(const QString &pipeFilter);

} // namespace lrvzq::editing
