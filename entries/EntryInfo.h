#pragma once

#include "crypto/Wipe.h"
#include "platform/CodePage.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lrvzq {

// What the main window keeps about the open entry (aboutEntry of openeddiary).
struct diaryInfo
{
    QString filever_str;
    QString filecomment;
    QDateTime lastSaved;      // null = never saved (date-time 0)
    QDateTime createDateTime; // null = unknown (date-time 0)
    int filever_int = 0;
};

// Every key of an entry's information file. The member defaults are the values read when a key is
// missing; files of every generation parse into this record:
//   filever_int < 3: no title and no times (the predecessor importer writes 2)
//   filever_int = 3: title, times as date-time texts in lastSaved / creationDate (import wizard)
//   filever_int > 3: title, times in the ten integer keys (the diary writes 5)
struct EntryInfo
{
    static constexpr int CurrentGeneration = 5;
    static constexpr int DefaultBackground = 16777215; // white as a Windows colour value

    int filever_int = 2;
    QString filever = QStringLiteral("1.2");
    int addindex = 0;
    QString usrname;
    SecretString usrpw;
    QString sha1;
    QString md5;
    SecretString answer;
    QString quest;
    QString comment;
    QString title;          // empty below generation 3
    QDateTime lastSaved;    // null below generation 3 and for date-time 0
    QDateTime creationDate; // null below generation 3 and for date-time 0
    int bg_color = DefaultBackground;

    bool hasTitleAndTimes() const { return filever_int >= 3; }
};

// The file is 8-bit text in codePage. A text value the code page cannot hold keeps its code-page
// form (with "?") under its key for older readers, which ignore unknown keys, and gets a companion
// key "<key>_utf8" with the exact text as percent-encoded UTF-8. The companion is written only when
// needed, so files whose texts fit stay as older versions wrote them.

// Reads the record from the decrypted text of an information file. Keys live in the section named
// after the entry's day; a file whose section does not match yields the defaults (no owner). A
// companion is taken only while its code-page form still equals the value beside it.
EntryInfo parseEntryInfo(const QString &text, const QString &section,
                         const QString &codePage = CodePage::current());
// Renders the record in the key order the diary writes. Generation 5 and above writes the ten time
// keys and bg_color; generation 3 writes the two date-time texts when set; lower generations write
// neither. Line breaks inside values become spaces, so no value can start a key of its own.
QString renderEntryInfo(const EntryInfo &info, const QString &section,
                        const QString &codePage = CodePage::current());
// Sets one text key in lines with its companion as above (an outdated companion is emptied).
void setInfoText(QStringList &lines, const QString &section, const QString &key,
                 const QString &value, const QString &codePage = CodePage::current());

// The main window's view of a record.
diaryInfo aboutEntryFrom(const EntryInfo &info);

// bg_color holds a Windows colour value (0x00BBGGRR); system colours (negative) count as white.
QColor colorFromWindowsColor(int value);
int windowsColorFromColor(const QColor &color);

} // namespace lrvzq
