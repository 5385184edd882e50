#pragma once

// Tiny metafiles and bitmaps as WordPad and Word embed them, built record by record.
#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>

namespace lrvzq::test {

inline void putLe(QByteArray &out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// A WMF without placeable header (as in \wmetafile8): window 200 x 100, filled with one
// rectangle of colour 0x00BBGGRR from (20,20) to (180,80).
inline QByteArray wmfRectangle(quint32 colorRef)
{
    QByteArray records;
    const auto record = [&](int function, std::initializer_list<int> words) {
        putLe(records, quint32(3 + words.size()), 4);
        putLe(records, quint32(function), 2);
        for (int w : words)
            putLe(records, quint32(w), 2);
    };
    record(0x020B, {0, 0});                                              // SETWINDOWORG
    record(0x020C, {100, 200});                                          // SETWINDOWEXT
    record(0x02FC, {0, int(colorRef & 0xffff), int(colorRef >> 16), 0}); // CREATEBRUSHINDIRECT
    record(0x012D, {0});                                                 // SELECTOBJECT
    record(0x041B, {80, 180, 20, 20});                                   // RECTANGLE b, r, t, l
    record(0x0000, {});                                                  // EOF
    QByteArray header;
    putLe(header, 1, 2);
    putLe(header, 9, 2);
    putLe(header, 0x300, 2);
    putLe(header, quint32(18 + records.size()) / 2, 4);
    putLe(header, 1, 2);
    putLe(header, 7, 4);
    putLe(header, 0, 2);
    return header + records;
}

// An EMF of 100 x 50 device units with one rectangle (10,10)-(90,40) filled with colorRef.
inline QByteArray emfRectangle(quint32 colorRef)
{
    QByteArray records;
    const auto record = [&](quint32 type, std::initializer_list<qint32> values) {
        putLe(records, type, 4);
        putLe(records, quint32(8 + 4 * values.size()), 4);
        for (qint32 v : values)
            putLe(records, quint32(v), 4);
    };
    record(39, {1, 0, qint32(colorRef), 0}); // CREATEBRUSHINDIRECT
    record(37, {1});                         // SELECTOBJECT
    record(43, {10, 10, 90, 40});            // RECTANGLE
    record(14, {0, 16, 20});                 // EOF
    QByteArray header;
    putLe(header, 1, 4);
    putLe(header, 108, 4);
    for (int v : {0, 0, 100, 50}) // bounds
        putLe(header, quint32(v), 4);
    for (int v : {0, 0, 2646, 1323}) // frame in 0.01 mm
        putLe(header, quint32(v), 4);
    putLe(header, 0x464D4520, 4); // " EMF"
    putLe(header, 0x10000, 4);
    putLe(header, quint32(108 + records.size()), 4);
    putLe(header, 5, 4);
    putLe(header, 2, 2);
    putLe(header, 0, 2);
    for (int v : {0, 0, 0, 1024, 768, 320, 240, 0, 0, 0, 320000, 240000})
        putLe(header, quint32(v), 4);
    return header + records;
}

// A bottom-up DIB (BITMAPINFOHEADER and bits, no file header) of 4 x 2 pixels in one colour:
// 24 bits, or 8 bits with a two-entry palette.
inline QByteArray dibOneColour(quint8 r, quint8 g, quint8 b, int bitCount)
{
    QByteArray dib;
    putLe(dib, 40, 4);
    putLe(dib, 4, 4);
    putLe(dib, 2, 4);
    putLe(dib, 1, 2);
    putLe(dib, quint32(bitCount), 2);
    for (int v : {0, 0, 0, 0, bitCount == 8 ? 2 : 0, 0})
        putLe(dib, quint32(v), 4);
    if (bitCount == 8) {
        putLe(dib, 0, 4); // palette entry 0: black
        dib.append(char(b)).append(char(g)).append(char(r)).append('\0');
        dib.append(QByteArray(8, '\1')); // two rows of 4 bytes, index 1
    } else {
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 4; ++x)
                dib.append(char(b)).append(char(g)).append(char(r));
    }
    return dib;
}

} // namespace lrvzq::test
