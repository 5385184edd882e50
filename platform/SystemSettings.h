#pragma once

#include <QString>

namespace lrvzq {

// Per-installation settings shared by all four programs, in the program directory's
// "lorvenda_zq_system.ini" (UTF-8). Missing file or keys give the defaults the Windows versions
// used.
//   [system] cipherkey = key text of the file and text cipher (empty: the built-in key text)
//   [system] codepage  = code page of 8-bit files, default "windows-1252"
struct SystemSettings
{
    QString cipherKeyText;
    QString codePage;

    static QString fileName() { return QStringLiteral("lorvenda_zq_system.ini"); }
    static SystemSettings load(const QString &programDir);
};

} // namespace lrvzq
