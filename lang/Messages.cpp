/*
 * Holds the program's fixed texts as a constant table and as one changeable copy in memory, both
 * indexed by MessageId. The copy starts out in English, so msg() works before a language file has
 * been read. loadMessages() overwrites it through translate() and resetMessages() puts the English
 * back. Lookups read only memory, so after a language change msg() keeps giving the old texts
 * until loadMessages() has run again. Nothing here locks the copy, so loading and lookups belong
 * on the same thread.
 */
#include "lang/Messages.h"

#include "lang/Translate.h"

#include <array>

namespace lrvzq {

namespace {

// A row is tied to its MessageId by position alone. A new message therefore needs its row at the
// same place here as its id has in the enum; two swapped rows still compile and show each other's
// texts. Surplus rows do not compile, but too few leave null pointers at the end of the table.
struct Entry
{
    // Name of the text in the "messages" section of the language files. Renaming it cuts off the
    // translations already stored under the old name, and the English text appears instead.
    const char *key;
    // Used when the language file lacks the key; in language development mode translate() also
    // writes it into that file. Read as UTF-8, unlike the key, which is read as Latin-1.
    const char *english;
};

// Order follows MessageId.
const Entry kEntries[MSG_COUNT] = {
    {"MSG_LANGGETADDITIONALPARAMETER", ""},
    {"MSG_LANGGETPARAMETERWEBSITE", ""},
    {"MSG_ERRORLOADINGFONT", "There was an error loading the default font settings."},
    {"MSG_ERRORDURINGPOST", "Error encountered during the request:"},
    {"MSG_PROGRESSFOR", "Progress for \"%1\"..."},
    {"MSG_COPYINGHASBEENABORTED", "Copying of files has been aborted."},
    {"MSG_NOENTRIESFOUNDFORSEARCHTEXT", "No entry was found with your search text."},
    {"MSG_STARTINGIMPORT", "Starting import..."},
    {"MSG_NOENTREISTOIMPORT", "There are no entries to import."},
    {"MSG_AUTOLOGIN_TURNON", "Automated login was activated."},
    {"MSG_AUTOLOGIN_FAILED", "Error while activating the auto-login."},
    {"MSG_LOGIN_FAILED", "Entered password is not correct. Could not login you."},
    {"MSG_USERNOTFOUND", "User-account was not found."},
    {"MSG_ERROR", "An error has occurred."},
    {"MSG_NOUSERSFOUND",
     "There was no user-account found. Please click on \"Create new user account\" to create one."},
    {"MSG_LATESTISINSTALLED", "You already have the latest version installed."},
    {"MSG_NOTEUNSAVED", "The last message is not saved yet. If you want to keep that messages "
                        "please save it before selecting another day in the calendar."},
    {"MSG_SETTINGSAPPLIED", "Settings were saved and applied."},
    {"MSG_ERROR_UNKNOWNUSR", "Unknown mail address for log in."},
    {"MSG_ERROR_WRONGPW", "The password is wrong for the given account."},
    {"MSG_ONLINEMODE_NOCONNECTION", "Not connected to your online account."},
    {"MSG_ONLINEMODE_LOGGIN_SUCCESS", "Logged in."},
    {"MSG_ONLINEMODE_LOGGIN_FAILED", "Could not log in."},
    {"MSG_SIZEBYTE", "Byte"},
    {"MSG_SIZEKBYTE", "KByte"},
    {"MSG_SIZEMB", "MB"},
    {"MSG_SIZEGB", "GB"},
    {"MSG_SIZETB", "TB"},
    {"MSG_OVERWRITEEXISTINGENTRY",
     "There is already an entry for the \"%1\" in your diary. Press YES if want to overwrite it "
     "with the entry from the backup, press NO if you don't want to overwrite this entry. Press "
     "YES TO ALL to overwrite every entry with entries from the backup, otherwise press NO TO "
     "ALL."},
    {"MSG_BACKUPDELETED", "The backup plan has been deleted."},
    {"MSG_BACKUPNOTDELETED", "The backup plan could not be deleted."},
    {"MSG_SELECTBACKUPMODE", "Please select a time when you want to create backups."},
    {"MSG_SELECTBACKUPFILES", "Please select which files you want to include into the backup."},
    {"MSG_SELECTBACKUPTARGETDIR",
     "Please select a folder where Lorvenda ZQ should store the backups."},
    {"MSG_BACKUPJOBADDED", "Backup was added to the job list."},
    {"WEBCOPY_DLG_CANCEL", "Cancel"},
    {"WEBCOPY_DLG_CAPTION", "Downloading"},
    {"WEBCOPY_DLG_CLOSE", "Close"},
    {"WEBCOPY_DLG_COMPLETED", "completed"},
    {"WEBCOPY_DLG_COPYING", "Copying"},
    {"WEBCOPY_DLG_DWNLOAD", "Downloading"},
    {"WEBCOPY_DLG_ELAPSEDTIMELABEL", "Elapsed time :"},
    {"WEBCOPY_DLG_FILELABEL", "File :"},
    {"WEBCOPY_DLG_FILELABELOF", "of"},
    {"WEBCOPY_DLG_FROMSERVERLABEL", "from"},
    {"WEBCOPY_DLG_OPENFILE", "Open file"},
    {"WEBCOPY_DLG_OPENFOLDER", "Open folder"},
    {"WEBCOPY_DLG_PROGRESSLABEL", "Progress :"},
    {"WEBCOPY_DLG_RATELABEL", "Transfer rate :"},
    {"WEBCOPY_DLG_TIMELABEL", "Estimated time left :"},
    {"WEBCOPY_DLG_TOSERVERLABEL", "to"},
    {"WEBCOPY_DLG_UPLOAD", "Uploading..."},
    {"MSG_ERROR_WRONGAPI", "Unknown API-version. Request could not be handled by the server."},
    {"MSG_DELETEENTRY",
     "Do you really want to delete the currently opened entry? This cannot be undone!"},
    {"MSG_ENTRY_NOENTRYINTIME", "There was no entry found in the chosen period."},
    {"MSG_ENTRY_LASTCHANGE", "Last change:"},
    {"MSG_ENTRY_CREATED", "Entry created:"},
    {"MSG_MONTH1", "Jan"},
    {"MSG_MONTH2", "Feb"},
    {"MSG_MONTH3", "Mar"},
    {"MSG_MONTH4", "Apr"},
    {"MSG_MONTH5", "Mai"},
    {"MSG_MONTH6", "June"},
    {"MSG_MONTH7", "July"},
    {"MSG_MONTH8", "Aug"},
    {"MSG_MONTH9", "Sept"},
    {"MSG_MONTH10", "Oct"},
    {"MSG_MONTH11", "Nov"},
    {"MSG_MONTH12", "Dec"},
    {"MSG_ERROR_TRANSFERINCOMPLETE", "The transfer is incomplete."},
    {"MSG_ERROR_TRANSFERDATA", "The transferred data could not be read."},
    {"MSG_ATTACHEMENTADDED", "Attachment(s) added."},
    {"MSG_ADDINGATTACHEMENT", "Adding attachment(s)..."},
    {"MSG_ERRORWHILEOPENING", "There was a problem while opening the entry."},
    {"MSG_COMMENT_UNKNOWN", "unknown"},
    {"MSG_COMMENT_NOTSAVED", "not saved"},
    {"MSG_OPENED", "Entry opened."},
    {"MSG_ENTRYNOTFOUND2", "The requested entry could not be found."},
    {"MSG_ENTRYNOTFOUND", "Entry could not been found!"},
    {"MSG_OPENFAIL5", "Entry could not be opened!"},
    {"MSG_OPENING", "Opening entry..."},
    {"MSG_OPENFAIL4", "Entry could not be opened. It seems to belong to another user."},
    {"MSG_OPENFAIL3",
     "Entry could not be opened. It seems to belong to another user or is damaged."},
    {"MSG_OPENFAIL2", "Entry could not be opened. It seems to be damaged."},
    {"MSG_OPENFAIL1",
     "Entry could not be opened. It seems it does not belong to the currently signed on user."},
    {"MSG_AUTOLOGINDEACTIVATED", "Automated login has been deactivated."},
    {"MSG_AUTOLOGINACTIVATIONFAILED", "Automated login could not be deactivated."},
    {"MSG_QUITWITHCHANGES_PART1", "There are changes on this entry which have not been saved."},
    {"MSG_QUITWITHCHANGES_PART2",
     "Do you want to quit Lorvenda ZQ anyhow? (Unsaved changes may be lost!)"},
    {"MSG_NORESULTS", "No matches found."},
    {"MSG_DELETEADD", "Do you really want to delete this attachment?"},
    {"MSG_SPELLCHECKING", "Checking spelling..."},
    {"MSG_NOENTRYFOUND",
     "There has no entry been found. You need at least one entry in order to search entries."},
    {"MSG_NEWENTRYREADY", "New entry prepared."},
    {"MSG_NOENTRYFOUND2", "You have to write something or open an existing entry in order to view "
                          "them in the Classic View."},
    {"MSG_ADDNOTADDED", "The attachment could not be added because the entry is not saved yet."},
    {"MSG_SAVEENTRY_PART1",
     "The current entry is not saved. You can only add an attachment if the entry is saved. Do "
     "you want to save the entry on the currently selected date ("},
    {"MSG_SAVEENTRY_PART2", ")?"},
    {"MSG_NOENTRYFOUND3",
     "There has no entry been found. You need at least one entry to open one."},
    {"MSG_PRINTEVENT", ". entry of"},
    {"MSG_PRINTEVENT2", "- Entries"},
    {"MSG_ERROR_CREATINGVIEW", "There was an error while preparing the entry."},
    {"MSG_LOGIN", "Signing on user..."},
    {"MSG_SAVING", "Saving entry..."},
    {"MSG_SAVEFAILED", "Entry could not be saved."},
    {"MSG_OPENEDENTRY", "Opened entry:"},
    {"MSG_FIRST", "st"},
    {"MSG_SECOND", "nd"},
    {"MSG_THIRD", "rd"},
    {"MSG_GENERAL", "th"},
    {"MSG_ENTRY", "entry"},
    {"MSG_SAVEDSUCCESS", "Entry saved."},
};

// Returns a reference so that loadMessages() and resetMessages() can change the texts in place.
std::array<QString, MSG_COUNT> &texts()
{
    // Built on the first call rather than at program start, so it does not depend on the order in
    // which the static objects of different source files are initialised. The lambda runs once;
    // later calls get the same array.
    static std::array<QString, MSG_COUNT> t = [] {
        std::array<QString, MSG_COUNT> init;
        for (int i = 0; i < MSG_COUNT; ++i)
            init[i] = QString::fromUtf8(kEntries[i].english);
        return init;
    }();
    return t;
}

// Guards both arrays against an id cast from an arbitrary number. MSG_COUNT itself is refused too,
// being one past the last row.
bool inRange(MessageId id)
{
    return id >= 0 && id < MSG_COUNT;
}

} // namespace

void loadMessages()
{
    const QString section = QStringLiteral("messages");
    // The default is taken from the table again, not from texts(). Otherwise a key missing in the
    // new language would keep the text of the language loaded before. The first translate() call
    // opens the file if it is not cached, and the others reuse it.
    for (int i = 0; i < MSG_COUNT; ++i)
        texts()[i] = translate(section, QString::fromLatin1(kEntries[i].key),
                               QString::fromUtf8(kEntries[i].english));
    // Ends the batch: defaults that translate() added in language development mode are written to
    // disk here, once for the whole catalogue instead of once per text.
    releaseLanguageFile();
}

// Bypasses translate() on purpose: LangContext::reset() calls this after clearing its state, and
// going through translate() would open a language file again.
void resetMessages()
{
    for (int i = 0; i < MSG_COUNT; ++i)
        texts()[i] = QString::fromUtf8(kEntries[i].english);
}

QString msg(MessageId id)
{
    // An id out of range gives an empty string. The text is returned by value, so strings already
    // handed out do not change with the language; a window has to ask again.
    return inRange(id) ? texts()[id] : QString();
}

QString msg(MessageId id, const QString &arg)
{
    QString text = msg(id);
    // Fills in every "%1": MSG_PROGRESSFOR with "a.txt" gives Progress for "a.txt"... in English.
    // A translation without the marker is returned unchanged, and a "%1" inside arg itself is not
    // expanded again.
    text.replace(QLatin1String("%1"), arg);
    return text;
}

const char *messageKey(MessageId id)
{
    // Points into the constant table, so it stays valid for the whole run and must not be freed.
    // An unknown id gives "", not null.
    return inRange(id) ? kEntries[id].key : "";
}

QString messageDefault(MessageId id)
{
    // Reads the table instead of texts(), so the answer is English whatever language is loaded.
    return inRange(id) ? QString::fromUtf8(kEntries[id].english) : QString();
}

// Also serves getLangFileHeader() as the website of a language file whose header has no "url".
QString makerWebsite()
{
    return QStringLiteral("https://www.lorvenda-zq.example/");
}

QString makerFaqUrl()
{
    // Written out in full, not derived from makerWebsite(), so a change of host has to be made in
    // both.
    return QStringLiteral("https://www.lorvenda-zq.example/faq/");
}

} // namespace lrvzq
