/*
 * Reads book designs from the XML files of a folder and looks them up by name. The listing and
 * search functions start from the sorted list of designFiles and hand a file's index in it to
 * loadDesign, which builds a name from that index when the file gives none. Such a name therefore
 * changes when files are added or removed before it. Nothing is cached: a listing or search reads
 * the files anew.
 */
#include "views/BookDesign.h"

#include "lang/TXMLIniFile.h"

#include <QDir>
#include <QFileInfo>

namespace lrvzq {

namespace {

const QString kInfo = QStringLiteral("bookinfo");

// A missing key counts as 0, so a missing section gives an empty rectangle at the origin.
QRect readRect(const TXMLIniFile &file, const QString &section)
{
    return QRect(file.ReadInteger(section, QStringLiteral("left"), 0),
                 file.ReadInteger(section, QStringLiteral("top"), 0),
                 file.ReadInteger(section, QStringLiteral("width"), 0),
                 file.ReadInteger(section, QStringLiteral("height"), 0));
}

// A blank name falls back to def, but a name that designRelativePath rejects does not: "  " gives
// the default picture, "../x.png" gives an empty string.
QString readPicture(const TXMLIniFile &file, const QString &key, const QString &def)
{
    const QString name = file.ReadString(kInfo, key, def);
    return designRelativePath(name.trimmed().isEmpty() ? def : name);
}

} // namespace

QString bookButtonKey(BookButton b)
{
    // The order must match BookButton, whose value is the index. loadDesign uses the same word
    // twice: as a key in bookinfo for the picture and as a section for the position.
    static const char *const keys[BookButtonCount]
        = {"next", "prev", "nextday", "prevday", "nextentry", "preventry", "mainicon", "quit"};
    return QString::fromLatin1(keys[int(b)]);
}

QString designRelativePath(const QString &name)
{
    QString path = name.trimmed();
    // Done before the checks, so that "\x.png" is seen as absolute and "..\x.png" splits into
    // parts.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')))
        return {};
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only a whole part counts, so "a..b.png" is kept. Empty parts were dropped by the split:
    // "a//b.png" becomes "a/b.png".
    if (parts.contains(QStringLiteral("..")))
        return {};
    return parts.join(QLatin1Char('/'));
}

QStringList designFiles(const QString &dBookDir)
{
    const QDir dir(dBookDir);
    QStringList files;
    for (const QString &name :
         dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.append(dir.filePath(name));
    return files;
}

BookDesign loadDesign(const QString &fileName, int position)
{
    BookDesign d;
    // Set before the file check, so a missing file has a name too. Positions count from 0: the
    // first file gives "Unknown Design 0".
    d.name = QStringLiteral("Unknown Design %1").arg(position);
    if (!QFileInfo(fileName).isFile())
        return d;
    const TXMLIniFile file(fileName);
    const QString name = file.ReadString(kInfo, QStringLiteral("name"), QString());
    if (!name.isEmpty())
        d.name = name;
    d.background = readPicture(file, QStringLiteral("background"), d.background);
    for (int i = 0; i < BookButtonCount; ++i) {
        const QString key = bookButtonKey(BookButton(i));
        d.pictures[i] = readPicture(file, key, d.pictures[i]);
        d.positions[i] = QPoint(file.ReadInteger(key, QStringLiteral("left"), 0),
                                file.ReadInteger(key, QStringLiteral("top"), 0));
    }
    const QString line = QStringLiteral("paneltitle");
    d.titleLinePos = QPoint(file.ReadInteger(line, QStringLiteral("left"), 0),
                            file.ReadInteger(line, QStringLiteral("top"), 0));
    d.titleLineWidth = file.ReadInteger(line, QStringLiteral("width"), 0);
    d.caption = readRect(file, QStringLiteral("labelCaption"));
    d.leftPage = readRect(file, QStringLiteral("labelLeft"));
    d.rightPage = readRect(file, QStringLiteral("labelRight"));
    d.date = readRect(file, QStringLiteral("labelDate"));
    return d;
}

QList<BookDesign> listDesigns(const QString &dBookDir)
{
    QList<BookDesign> designs;
    const QStringList files = designFiles(dBookDir);
    for (int i = 0; i < files.size(); ++i)
        designs.append(loadDesign(files.at(i), i));
    return designs;
}

QStringList listDesignNames(const QString &dBookDir)
{
    QStringList names;
    for (const BookDesign &d : listDesigns(dBookDir))
        names.append(d.name);
    return names;
}

QString findDesignFile(const QString &dBookDir, const QString &name)
{
    const QStringList files = designFiles(dBookDir);
    for (int i = 0; i < files.size(); ++i) {
        // The index has to be passed on, or a design without a name could not be found by its
        // "Unknown Design" name.
        if (loadDesign(files.at(i), i).name == name)
            return files.at(i);
    }
    return {};
}

// An empty result can also mean that the design was found but its background name was rejected.
QString findDesignBackground(const QString &dBookDir, const QString &name)
{
    for (const BookDesign &d : listDesigns(dBookDir)) {
        if (d.name == name)
            return d.background;
    }
    return {};
}

} // namespace lrvzq
