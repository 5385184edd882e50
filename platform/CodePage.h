#pragma once

#include <QByteArray>
#include <QString>

namespace lrvzq {

// 8-bit text of the files the Windows versions wrote (INI files, importer bodies). The code page is
// a program setting, default Windows-1252.
class CodePage
{
public:
    static QString current();
    static void setCurrent(const QString &name);

    // Known names: "windows-1252"/"cp1252"/"1252", "iso-8859-1"/"latin1", "utf-8", and whatever
    // QStringDecoder knows. Unknown names fall back to Windows-1252.
    static QString decode(const QByteArray &bytes, const QString &codePage = current());
    // lossless is set to false when a character had to be replaced by "?".
    static QByteArray encode(const QString &text, bool *lossless = nullptr,
                             const QString &codePage = current());
    static bool canEncode(const QString &text, const QString &codePage = current());
};

} // namespace lrvzq
