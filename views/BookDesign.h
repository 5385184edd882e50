#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

namespace lrvzq {

// The pictures of the book view's buttons, in the order of their design-file sections.
enum class BookButton { Next, Prev, NextDay, PrevDay, NextEntry, PrevEntry, MainIcon, Quit };
inline constexpr int BookButtonCount = 8;

// One book design: a file "*.xml" of the designs folder. Picture names are relative to that folder
// with "/" between folders; a name that would lead out of it is empty (nothing is loaded).
struct BookDesign
{
    QString name;
    QString background = QStringLiteral("book_1.png");
    std::array<QString, BookButtonCount> pictures
        = {QStringLiteral("default/default_nextpage.png"),
           QStringLiteral("default/default_prevpage.png"),
           QStringLiteral("default/default_nextday.png"),
           QStringLiteral("default/default_prevday.png"),
           QStringLiteral("default/default_nextentry.png"),
           QStringLiteral("default/default_preventry.png"),
           QStringLiteral("book_1_mainicon.png"),
           QStringLiteral("default/default_quit.png")};
    std::array<QPoint, BookButtonCount> positions = {};
    // The line under the title: its left end and width.
    QPoint titleLinePos;
    int titleLineWidth = 0;
    QRect caption;
    QRect leftPage;
    QRect rightPage;
    QRect date;

    const QString &picture(BookButton b) const { return pictures[size_t(b)]; }
    QPoint position(BookButton b) const { return positions[size_t(b)]; }
};

// The design-file section and key of a button ("next", "prevday", "mainicon", ...).
QString bookButtonKey(BookButton b);

// A picture name of a design file as a path below the designs folder: "\" becomes "/"; empty for a
// name that is absolute, has a drive or a ".." part.
QString designRelativePath(const QString &name);

// The design files of the designs folder dBookDir (ends in "/") in directory-listing order (by
// name, letter case ignored).
QStringList designFiles(const QString &dBookDir);
// Reads a design file; position is the file's place in the listing, for the name of a design
// that has none ("Unknown Design 3"). A missing file gives the defaults.
BookDesign loadDesign(const QString &file, int position);
// Every design of the folder, in listing order.
QList<BookDesign> listDesigns(const QString &dBookDir);
QStringList listDesignNames(const QString &dBookDir);
// The first design file whose name equals name exactly (letter case too); empty when none.
QString findDesignFile(const QString &dBookDir, const QString &name);
// The background of the first design named name, relative to dBookDir; empty when none is.
QString findDesignBackground(const QString &dBookDir, const QString &name);

} // namespace lrvzq
