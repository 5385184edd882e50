/*
 * Reads and writes one user's ini file through typed calls, each of which opens the file anew, so
 * no setting is cached between calls. A SettingKey brings the section, name, default and range,
 * and the read methods fall back on that default. Encrypted texts pass through encryptSecret() and
 * decryptSecret() on their way to and from the same text entries. The font functions convert
 * between the stored font text and FontText, which keeps its colour as text and converts it only
 * on demand. Window geometry and dialog folders build their key names from the caller's arguments
 * instead.
 */
#include "settings/UserSettings.h"

#include "crypto/Secrets.h"

#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"

namespace lrvzq {

namespace {

QString sec(const SettingKey &key)
{
    return QString::fromLatin1(key.section);
}

QString name(const SettingKey &key)
{
    return QString::fromLatin1(key.key);
}

// Every read and write of UserSettings gets its file here, so none of them can miss the permission
// setting.
IniFile openIni(const QString &userdir)
{
    IniFile ini(userIniPath(userdir));
    // The file also holds the password token and the online credentials.
    ini.setNewFilePermissions(0600);
    return ini;
}

// rgb is written red first, the reverse of the "$" text form: clMaroon is 0x800000 here and
// "$00000080" as text.
struct NamedColor
{
    const char *name;
    QRgb rgb;
};

// The colour names a font text may carry. Window text is black on every desktop theme we ship for.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x800000},     {"clGreen", 0x008000},
    {"clOlive", 0x808000},   {"clNavy", 0x000080},       {"clPurple", 0x800080},
    {"clTeal", 0x008080},    {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},     {"clLime", 0x00FF00},       {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF},    {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},   {"clWindowText", 0x000000}, {"clWindow", 0xFFFFFF},
    {"clBtnText", 0x000000}, {"clDefault", 0x000000},    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0},      {"clMedGray", 0xA0A0A4},
};

// Returns false so that a parser can report and leave in one statement; error may be null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// toInt() gives 0 for text that is no number, so an empty default reads as 0.
int SettingKey::defaultInt() const
{
    return QByteArray(defaultValue).toInt();
}

// Bool defaults must be written as numbers: "1" is true, while the word "true" would convert to 0
// and read as false.
bool SettingKey::defaultBool() const
{
    return QByteArray(defaultValue).toInt() != 0;
}

// The table is built on the first call and then shared. A key added to UserKeys does not appear
// here by itself; it has to be listed too.
const QList<SettingKey> &userIniRegistry()
{
    using namespace UserKeys;
    static const QList<SettingKey> table{
        autoload,           autosave,        saveMenues,     lastMenu,         lastTab,
        savewindowpos,      deactivateani,   showentrycount, compressionlevel, printcaptions,
        emptyline,          newpagenewentry, langcode,       spelling,         defaultSaveDialog,
        defaultSaveDialog2, tooltips,        selVoice,       designName,       updateInterval,
        lastCheck,          printLeft,       printRight,     printTop,         printBottom,
        defaultFont,        lastDiaryDay,    lastDiaryMonth, lastDiaryYear,    lastDiaryEntry,
        lastSearchText,     onlineMail,      onlinePwd,      onlineActive,     accountPw,
        accountQuestion,    accountAnswer};
    return table;
}

// --- font text ---------------------------------------------------------------------------------

QColor namedFontColor(const QString &name)
{
    // Compares the whole name and does not trim, which colorFromFontText() has done before
    // calling.
    for (const NamedColor &c : kNamedColors) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    }
    return {};
}

// Tries three forms in turn: "$" with hex digits, a decimal number, then a colour name. A text
// that takes one of the number forms but is out of range is invalid and is not looked up as a
// name.
QColor colorFromFontText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint v = t.mid(1).toUInt(&ok, 16);
        // Only plain colours: the high byte marks system colour indices, which we do not know.
        if (!ok || t.size() > 9 || (v >> 24) != 0)
            return {};
        // The lowest byte is red and the third is blue. "$000000FF" gives v = 255 and so pure red;
        // "$00FF0000" is pure blue. Fewer digits are accepted too, so "$FF" is also red.
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    bool isNumber = false;
    const int v = t.toInt(&isNumber);
    // The decimal form has the same byte order: 16711680 is 0xFF0000 and so blue. Negative numbers
    // are refused before the shift.
    if (isNumber)
        return v < 0 || (v >> 24) != 0 ? QColor()
                                       : QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    return namedFontColor(t);
}

QString colorToFontText(const QColor &color)
{
    // Packs blue, green, red from high to low, the inverse of colorFromFontText(). Red 255, green
    // 128, blue 0 gives 0x80FF, padded to "$000080FF". Alpha is not kept.
    const uint bgr = uint(color.blue()) << 16 | uint(color.green()) << 8 | uint(color.red());
    return QLatin1Char('$') + QStringLiteral("%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

bool parseFontText(const QString &text, FontText *out, QString *error)
{
    // The styles are exactly four characters, so the third comma has a fixed place. In
    // "Tahoma,8,0000,clWindowText" c1 is 6 and c2 is 8, the styles fill 9 to 12, the comma is at
    // 13 and the colour starts at 14. The length is tested before at(), which must not be called
    // past the end.
    const qsizetype c1 = text.indexOf(QLatin1Char(','));
    const qsizetype c2 = c1 < 0 ? -1 : text.indexOf(QLatin1Char(','), c1 + 1);
    if (c1 < 0 || c2 < 0 || text.size() < c2 + 6 || text.at(c2 + 5) != QLatin1Char(','))
        return fail(error, QStringLiteral("font text without its four parts"));
    FontText f;
    f.family = text.left(c1);
    bool ok = false;
    f.pointSize = text.mid(c1 + 1, c2 - c1 - 1).trimmed().toInt(&ok);
    if (!ok || f.pointSize <= 0)
        return fail(error, QStringLiteral("font size is not a number"));
    // The order is bold, italic, underline, strike-out. Only "1" switches a style on; any other
    // character counts as off.
    const QStringView styles = QStringView(text).mid(c2 + 1, 4);
    f.bold = styles[0] == QLatin1Char('1');
    f.italic = styles[1] == QLatin1Char('1');
    f.underline = styles[2] == QLatin1Char('1');
    f.strikeOut = styles[3] == QLatin1Char('1');
    f.colorText = text.mid(c2 + 6);
    if (!colorFromFontText(f.colorText).isValid())
        return fail(error, QStringLiteral("font colour is not a colour"));
    // Written only after every part has passed, so a failed parse leaves the caller's value
    // unchanged. With a null out the function merely checks the text.
    if (out)
        *out = f;
    return true;
}

// The inverse of parseFontText(). Size and colour text are written without a check, so a bad value
// comes to light only when the text is parsed again.
QString formatFontText(const FontText &font)
{
    auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
    return QStringLiteral("%1,%2,%3%4%5%6,%7")
        .arg(font.family)
        .arg(font.pointSize)
        .arg(bit(font.bold))
        .arg(bit(font.italic))
        .arg(bit(font.underline))
        .arg(bit(font.strikeOut))
        .arg(font.colorText);
}

QFont FontText::font() const
{
    QFont f(family);
    // QFont accepts only sizes above zero; otherwise the font keeps its default size.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

QColor FontText::color() const
{
    return colorFromFontText(colorText);
}

void FontText::setFont(const QFont &font)
{
    family = font.family();
    pointSize = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    bold = font.bold();
    italic = font.italic();
    underline = font.underline();
    strikeOut = font.strikeOut();
}

void FontText::setColor(const QColor &c)
{
    // Compares colours, not texts: with "clRed" stored, setting pure red changes nothing, while
    // blue replaces the name with "$00FF0000". An invalid colour is ignored.
    if (c.isValid() && color() != c)
        colorText = colorToFontText(c);
}

// --- UserSettings ------------------------------------------------------------------------------

UserSettings::UserSettings(const QString &userdir)
    : m_userdir(withSlash(userdir))
{
}

bool UserSettings::readBool(const SettingKey &key) const
{
    return openIni(m_userdir).readBool(sec(key), name(key), key.defaultBool());
}

int UserSettings::readInt(const SettingKey &key) const
{
    const int v = openIni(m_userdir).readInteger(sec(key), name(key), key.defaultInt());
    // An out-of-range value is not moved to the nearest limit. A bottom margin of 9, with range 0
    // to 5, reads as its default 2, not as 5.
    return v < key.minimum || v > key.maximum ? key.defaultInt() : v;
}

QString UserSettings::readText(const SettingKey &key) const
{
    return openIni(m_userdir).readString(sec(key), name(key), key.defaultText());
}

QDate UserSettings::readDate(const SettingKey &key, const QDate &today) const
{
    // An empty default stands for today, which the caller may pass in to get a fixed day.
    const QDate def = key.defaultText().isEmpty() ? today : DateText::parseDate(key.defaultText());
    return openIni(m_userdir).readDate(sec(key), name(key), def);
}

// A missing entry and an empty one both give an empty string without calling decryptSecret().
// Reading such a key with readText() would return the encrypted form.
QString UserSettings::readEncrypted(const SettingKey &key) const
{
    const QString stored = openIni(m_userdir).readString(sec(key), name(key));
    return stored.isEmpty() ? QString() : decryptSecret(stored);
}

// Tells a stored value from a default, which the read methods do not reveal.
bool UserSettings::contains(const SettingKey &key) const
{
    return openIni(m_userdir).valueExists(sec(key), name(key));
}

bool UserSettings::writeBool(const SettingKey &key, bool value, QString *error)
{
    IniFile ini = openIni(m_userdir);
    return ini.writeBool(sec(key), name(key), value, error);
}

// The range of the key is applied on reading, not here: a compression level of 9 is stored, but
// readInt() then returns 0.
bool UserSettings::writeInt(const SettingKey &key, int value, QString *error)
{
    IniFile ini = openIni(m_userdir);
    return ini.writeInteger(sec(key), name(key), value, error);
}

bool UserSettings::writeText(const SettingKey &key, const QString &value, QString *error)
{
    IniFile ini = openIni(m_userdir);
    return ini.writeString(sec(key), name(key), value, error);
}

bool UserSettings::writeDate(const SettingKey &key, const QDate &value, QString *error)
{
    IniFile ini = openIni(m_userdir);
    return ini.writeDate(sec(key), name(key), value, error);
}

bool UserSettings::writeEncrypted(const SettingKey &key, const QString &value, QString *error)
{
    const QString encrypted = encryptSecret(value);
    // A null result means that encryption failed, unlike an empty one. Nothing is written then, so
    // the old entry stays.
    if (encrypted.isNull()) {
        if (error)
            *error = QStringLiteral("Cipher not initialized");
        return false;
    }
    return writeText(key, encrypted, error);
}

// Each side is read by itself, so one bad value falls back to its own default and leaves the other
// three alone.
PrintMargins UserSettings::printMargins() const
{
    using namespace UserKeys;
    return {readInt(printLeft), readInt(printRight), readInt(printTop), readInt(printBottom)};
}

bool UserSettings::writePrintMargins(const PrintMargins &m, QString *error)
{
    IniFile ini = openIni(m_userdir);
    // The section and key names are spelled out here and must match printLeft, printRight,
    // printTop and printBottom, which printMargins() reads.
    return ini.writeStrings(QStringLiteral("Print"),
                            {{QStringLiteral("left"), QString::number(m.left)},
                             {QStringLiteral("right"), QString::number(m.right)},
                             {QStringLiteral("top"), QString::number(m.top)},
                             {QStringLiteral("bottom"), QString::number(m.bottom)}},
                            error);
}

FontText UserSettings::defaultFont(bool *parsedOk) const
{
    FontText font;
    // A missing entry yields the registry's text, which parses, so parsedOk is false only for a
    // stored text that is damaged.
    const bool ok = parseFontText(readText(UserKeys::defaultFont), &font);
    if (parsedOk)
        *parsedOk = ok;
    if (!ok)
        (void)parseFontText(UserKeys::defaultFont.defaultText(), &font);
    return font;
}

bool UserSettings::writeDefaultFont(const FontText &font, QString *error)
{
    return writeText(UserKeys::defaultFont, formatFontText(font), error);
}

WindowGeometry UserSettings::windowGeometry(const QString &form,
                                            const WindowGeometry &current) const
{
    const IniFile ini = openIni(m_userdir);
    const QString s = QString::fromLatin1(UserKeys::windowStatesSection);
    WindowGeometry g;
    // An unknown state becomes 0, normal, and is not taken from current. Position and size fall
    // back one by one, so a stored X can be combined with the current width.
    g.state = ini.readInteger(s, form + QStringLiteral("state"), 0);
    if (g.state < 0 || g.state > 2)
        g.state = 0;
    g.x = ini.readInteger(s, form + QStringLiteral("X"), current.x);
    g.y = ini.readInteger(s, form + QStringLiteral("Y"), current.y);
    g.width = ini.readInteger(s, form + QStringLiteral("sizeX"), current.width);
    g.height = ini.readInteger(s, form + QStringLiteral("sizeY"), current.height);
    return g;
}

bool UserSettings::writeWindowGeometry(const QString &form, const WindowGeometry &g, QString *error)
{
    IniFile ini = openIni(m_userdir);
    // The suffixes must stay the same as in windowGeometry(), or the saved values would not be
    // found again.
    return ini.writeStrings(QString::fromLatin1(UserKeys::windowStatesSection),
                            {{form + QStringLiteral("state"), QString::number(g.state)},
                             {form + QStringLiteral("X"), QString::number(g.x)},
                             {form + QStringLiteral("Y"), QString::number(g.y)},
                             {form + QStringLiteral("sizeX"), QString::number(g.width)},
                             {form + QStringLiteral("sizeY"), QString::number(g.height)}},
                            error);
}

QString UserSettings::recallFolder(const QString &key) const
{
    const QString folder
        = openIni(m_userdir).readString(QString::fromLatin1(UserKeys::pathesSection), key);
    // An entry that exists but is empty counts as none. Remembering an empty folder therefore
    // brings back the user directory.
    return folder.isEmpty() ? m_userdir : folder;
}

bool UserSettings::rememberFolder(const QString &folder, const QString &key, QString *error)
{
    IniFile ini = openIni(m_userdir);
    return ini.writeString(QString::fromLatin1(UserKeys::pathesSection), key, folder, error);
}

} // namespace lrvzq
