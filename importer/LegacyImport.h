#pragma once

#include "crypto/Wipe.h"
#include "entries/EntryStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Importing the predecessor's data folder into an account. The predecessor kept one ZIP archive
// per day, "d.m.yyyy.lrv", encrypted with the traditional PKWARE password encryption under the
// user's password, holding the day's text "main.lrv", optionally "adds.lrv" (one attachment name a
// line) and the attachments. The archives are read where they are and never changed; member names
// never become paths: an attachment is written under its member name only when that is a plain
// file name.
namespace lrvzq::legacyimport {

inline constexpr char ImportComment[] = "Lorvenda ZQ - Importierter Tagebucheintrag";
// Bounds of what is read from an archive.
inline constexpr qint64 MaxListBytes = 1024 * 1024;             // adds.lrv
inline constexpr qint64 MaxAttachmentBytes = 1024LL << 20;      // one attachment
inline constexpr qint64 MaxDayBytes = 4LL * 1024 * 1024 * 1024; // all attachments of a day
inline constexpr int MaxAttachments = 1000;

// A predecessor data folder: it holds "settings.ini" or at least one "*.lrv" file.
bool isDataFolder(const QString &dir);
// The days offered from dir: the base names of its "*.lrv" files (any case), and of "*.zip" files
// named like a day (left by an interrupted import of an older version) that have no ".lrv" beside
// them; by date, names that are no date last.
QStringList listDays(const QString &dir);
// "d.m.yyyy" (day first); invalid for anything else.
QDate parseDayName(const QString &name);
// The archive file of a listed day in dir ("name.lrv", else "name.zip").
QString archivePath(const QString &dir, const QString &name);
// Whether a member name may become a file name: no "/" or "\", not "." or "..", no control
// characters, not empty.
bool isPlainMemberName(const QString &name);

enum class DayStatus { Imported, Skipped, Failed };

struct DayOutcome
{
    QString name;
    DayStatus status = DayStatus::Failed;
    QDate date;
    int entry = -1;      // number of the new entry of the day
    int attachments = 0; // files written into its attachment folder
    QString reason;      // why skipped or failed
};

struct Summary
{
    QList<DayOutcome> days;
    int count(DayStatus status) const;
};

// Asked for another password when the current one does not open a day's archive (0-based day
// index and name); nullopt when the user declines.
using PasswordAsker = std::function<std::optional<SecretString>(const QString &dayName)>;
using Progress = std::function<void(int position, int count, const QString &dayName)>;

class LegacyImporter
{
public:
    LegacyImporter(const EntryStore &store, const QString &dataDir);

    void setPasswordAsker(PasswordAsker asker) { m_asker = std::move(asker); }
    // Imports the named days in order. A name that is not a date is skipped and listed; a day whose
    // text the day already holds is skipped; an archive that no password opens, that lacks
    // "main.lrv" or names a member that cannot be a file name fails and writes nothing.
    Summary run(const QStringList &days, const Progress &progress = {});

    // The information record of an imported entry (generation 2, the importing user).
    static EntryInfo importedInfo(const LoggedInUser &user);

private:
    EntryStore m_store;
    QString m_dir;
    PasswordAsker m_asker;
    SecretString m_changedPw; // typed for archives the user's password does not open
    bool m_declined = false;  // the user declined to type one: no more asking

    DayOutcome importDay(const QString &name);
};

} // namespace lrvzq::legacyimport
