#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Windows metafiles as WordPad (\wmetafile8) and Word (\emfblip) embed them. Qt cannot draw
// them; they are drawn once into a bitmap for display while their bytes are kept for saving.
namespace lrvzq::RichText {

// Largest bitmap side a metafile is drawn at; the picture is shown scaled to its own size.
inline constexpr int MaxMetafileSide = 2048;
// Larger SVG output of an EMF (many records) is not drawn.
inline constexpr qsizetype MaxMetafileSvgBytes = 16 * 1024 * 1024;

// True for the RTF picture kinds renderMetafile() draws.
bool isMetafileKind(QByteArrayView kind);
// Draws the metafile into a bitmap of pixelSize (each side 1..MaxMetafileSide); a null image
// when the bytes cannot be drawn.
QImage renderMetafile(const QByteArray &bytes, QByteArrayView kind, QSize pixelSize);

} // namespace lrvzq::RichText
