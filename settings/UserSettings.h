#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QString>

#include "startup/Startup.h" // userIniPath

#include <limits>

namespace lrvzq {

// ---------------------------------------------------------------------------------------------
// The key registry of "user.ini": every section and key of the per-user settings file, with its
// type and default, in one table. Keys with a variable part (window geometry, file dialog
// folders) have an empty key name here and are reached through their own functions below.
// ---------------------------------------------------------------------------------------------

enum class SettingType { Bool, Int, Text, Date, FontText, EncryptedText };

struct SettingKey
{
    const char *section;
    const char *key;
    SettingType type;
    // Bool: "1"/"0"; Int: decimal; Text/FontText: the text; Date: "" = today; EncryptedText: "".
    const char *defaultValue;
    // Inclusive range of an Int; a stored value outside it reads as the default.
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();

    int defaultInt() const;
    bool defaultBool() const;
    QString defaultText() const { return QString::fromLatin1(defaultValue); }
    bool hasRange() const
    {
        return minimum != std::numeric_limits<int>::min()
               || maximum != std::numeric_limits<int>::max();
    }
};

namespace UserKeys {
// General
inline constexpr SettingKey autoload{"General", "autoload", SettingType::Bool, "0"};
inline constexpr SettingKey autosave{"General", "autosave", SettingType::Bool, "0"};
inline constexpr SettingKey saveMenues{"General", "saveMenues", SettingType::Bool, "0"};
inline constexpr SettingKey lastMenu{"General", "lastMenu", SettingType::Int, "0"};
inline constexpr SettingKey lastTab{"General", "lastTab", SettingType::Int, "0"};
inline constexpr SettingKey savewindowpos{"General", "savewindowpos", SettingType::Bool, "0"};
inline constexpr SettingKey deactivateani{"General", "deactivateani", SettingType::Bool, "0"};
inline constexpr SettingKey showentrycount{"General", "showentrycount", SettingType::Bool, "1"};
inline constexpr SettingKey compressionlevel{
    "General", "compressionlevel", SettingType::Int, "0", 0, 4};
inline constexpr SettingKey printcaptions{"General", "printcaptions", SettingType::Bool, "1"};
inline constexpr SettingKey emptyline{"General", "emptyline", SettingType::Bool, "1"};
inline constexpr SettingKey newpagenewentry{"General", "newpagenewentry", SettingType::Bool, "1"};
inline constexpr SettingKey langcode{"General", "langcode", SettingType::Text, "en_UK"};
inline constexpr SettingKey spelling{"General", "spelling", SettingType::Text, ""};
inline constexpr SettingKey defaultSaveDialog{
    "General", "defaultSaveDialog", SettingType::Int, "0", 0, 2};
inline constexpr SettingKey defaultSaveDialog2{
    "General", "defaultSaveDialog2", SettingType::Int, "1", 0, 1};
// UI, voices, design, updates
inline constexpr SettingKey tooltips{"UI", "tooltips", SettingType::Bool, "1"};
inline constexpr SettingKey selVoice{"Voices", "selVoice", SettingType::Text, ""};
inline constexpr SettingKey designName{"DD", "name", SettingType::Text, "RazazEvazoz Izerovu"};
inline constexpr SettingKey updateInterval{"Updates", "interval", SettingType::Int, "0", 0, 2};
inline constexpr SettingKey lastCheck{"Updates", "lastCheck", SettingType::Date, ""};
// Print margins in whole inches; the dialog offers 0..5.
inline constexpr SettingKey printLeft{"Print", "left", SettingType::Int, "1", 0, 5};
inline constexpr SettingKey printRight{"Print", "right", SettingType::Int, "1", 0, 5};
inline constexpr SettingKey printTop{"Print", "top", SettingType::Int, "1", 0, 5};
inline constexpr SettingKey printBottom{"Print", "bottom", SettingType::Int, "2", 0, 5};
inline constexpr SettingKey defaultFont{"defaultfont", "font", SettingType::FontText,
                                        "Tahoma,8,0000,clWindowText"};
// The entry open when the program last closed
inline constexpr SettingKey lastDiaryDay{"lastDiary", "day", SettingType::Int, "1"};
inline constexpr SettingKey lastDiaryMonth{"lastDiary", "month", SettingType::Int, "1"};
inline constexpr SettingKey lastDiaryYear{"lastDiary", "year", SettingType::Int, "2010"};
inline constexpr SettingKey lastDiaryEntry{"lastDiary", "entry", SettingType::Int, "0"};
inline constexpr SettingKey lastSearchText{"search", "lasttext", SettingType::Text, ""};
// Online account
inline constexpr SettingKey onlineMail{"online", "mail", SettingType::EncryptedText, ""};
inline constexpr SettingKey onlinePwd{"online", "pwd", SettingType::EncryptedText, ""};
inline constexpr SettingKey onlineActive{"online", "active", SettingType::Bool, "0"};
// Password token and security question of the account
inline constexpr SettingKey accountPw{"lorvenda_zq", "pw", SettingType::EncryptedText, ""};
inline constexpr SettingKey accountQuestion{"lorvenda_zq", "question", SettingType::EncryptedText,
                                            ""};
inline constexpr SettingKey accountAnswer{"lorvenda_zq", "answer", SettingType::EncryptedText, ""};
// Sections whose keys are built at run time
inline constexpr const char *windowStatesSection = "windowsstates";
inline constexpr const char *pathesSection = "pathes";
} // namespace UserKeys

// Every fixed key of the table, in table order.
const QList<SettingKey> &userIniRegistry();

// ---------------------------------------------------------------------------------------------
// Font text form "Face,Size,BIUS,Colour", e.g. "Tahoma,8,0000,clWindowText" or
// "Arial,12,1010,$000000FF". The colour is kept as written, so a named colour survives a round
// trip unchanged.
// ---------------------------------------------------------------------------------------------
struct FontText
{
    QString family = QStringLiteral("Tahoma");
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString colorText = QStringLiteral("clWindowText");

    QFont font() const;
    // Invalid when colorText does not convert.
    QColor color() const;
    // Takes family, size and styles from font, and the colour; a colour equal to the current
    // colour text keeps that text (so "clWindowText" stays named).
    void setFont(const QFont &font);
    void setColor(const QColor &color);

    bool operator==(const FontText &) const = default;
};

// Named colours of the font text form ("clRed", ..., "clWindowText"); invalid when unknown.
QColor namedFontColor(const QString &name);
// "$00BBGGRR", or a named colour, into a colour; invalid when neither.
QColor colorFromFontText(const QString &text);
QString colorToFontText(const QColor &color); // "$00BBGGRR"

[[nodiscard]] bool parseFontText(const QString &text, FontText *out, QString *error = nullptr);
QString formatFontText(const FontText &font);

struct PrintMargins
{
    int left = 1;
    int right = 1;
    int top = 1;
    int bottom = 2;
    bool operator==(const PrintMargins &) const = default;
};

// Remembered geometry of a window: state 0 normal, 1 minimised, 2 maximised.
struct WindowGeometry
{
    int state = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry &) const = default;
};

// ---------------------------------------------------------------------------------------------
// Typed access to one user's "user.ini". Every call opens, reads or writes and releases the
// file. Unparsable or out-of-range values read as the registry default.
// ---------------------------------------------------------------------------------------------
class UserSettings
{
public:
    explicit UserSettings(const QString &userdir);

    const QString &userdir() const { return m_userdir; }
    QString path() const { return userIniPath(m_userdir); }

    bool readBool(const SettingKey &key) const;
    int readInt(const SettingKey &key) const;
    QString readText(const SettingKey &key) const;
    QDate readDate(const SettingKey &key, const QDate &today = QDate::currentDate()) const;
    // Encrypted texts decrypted with the fixed cipher; empty when missing or undecipherable.
    QString readEncrypted(const SettingKey &key) const;
    bool contains(const SettingKey &key) const;

    [[nodiscard]] bool writeBool(const SettingKey &key, bool value, QString *error = nullptr);
    [[nodiscard]] bool writeInt(const SettingKey &key, int value, QString *error = nullptr);
    [[nodiscard]] bool writeText(const SettingKey &key, const QString &value,
                                 QString *error = nullptr);
    [[nodiscard]] bool writeDate(const SettingKey &key, const QDate &value,
                                 QString *error = nullptr);
    [[nodiscard]] bool writeEncrypted(const SettingKey &key, const QString &value,
                                      QString *error = nullptr);

    // Read accessors of single settings used across the program.
    bool printCaptions() const { return readBool(UserKeys::printcaptions); }
    bool emptyLine() const { return readBool(UserKeys::emptyline); }
    bool newPageNewEntry() const { return readBool(UserKeys::newpagenewentry); }
    int compressionLevel() const { return readInt(UserKeys::compressionlevel); }
    QString designName() const { return readText(UserKeys::designName); }
    bool saveWindowPositions() const { return readBool(UserKeys::savewindowpos); }
    bool animationsEnabled() const { return !readBool(UserKeys::deactivateani); }

    PrintMargins printMargins() const;
    [[nodiscard]] bool writePrintMargins(const PrintMargins &margins, QString *error = nullptr);

    // The font of new entries. A stored text that does not parse yields the default font, and
    // parsedOk (when given) is set to false so the caller can tell the user.
    FontText defaultFont(bool *parsedOk = nullptr) const;
    [[nodiscard]] bool writeDefaultFont(const FontText &font, QString *error = nullptr);

    // Window geometry under windowsstates/<name>state, <name>X, <name>Y, <name>sizeX, <name>sizeY.
    // Missing values take those of current.
    WindowGeometry windowGeometry(const QString &name, const WindowGeometry &current) const;
    [[nodiscard]] bool writeWindowGeometry(const QString &name, const WindowGeometry &geometry,
                                           QString *error = nullptr);

    // Last folder of a file dialog (section "pathes"); the user directory when none is stored.
    QString recallFolder(const QString &key) const;
    [[nodiscard]] bool rememberFolder(const QString &folder, const QString &key,
                                      QString *error = nullptr);

private:
    QString m_userdir;
};

} // namespace lrvzq
