// The shipped language files must hold every text the programs look up: development mode is on
// for every run, so a missing key would put its English default into the German file.
#include "tests/lang/LangTestSupport.h"

#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/TXMLIniFile.h"
#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "lang/ui/LanguageMenu.h"
#include "lang/ui/TaddLangs1.h"

#include "platform/ui/Prompt.h"

#include "accounts/ui/AccountDialogs.h"
#include "accounts/ui/LoginDialog.h"
#include "attachments/ui/Twaitcopy1.h"
#include "backup/ui/BackupPanel.h"
#include "backup/ui/Tbackup1.h"
#include "backup/ui/Tbackup_overview1.h"
#include "backup/ui/Tbackup_progressDialog1.h"
#include "document/AccountUseCases.h"
#include "editing/ui/FindDialog.h"
#include "importer/ui/TenterPW1.h"
#include "importer/ui/Tmain1.h"
#include "importer_ext/ui/Tmain1.h"
#include "mainwindow/InfoWindows.h"
#include "mainwindow/SaveDialogs.h"
#include "mainwindow/Tmain1.h"
#include "mainwindow/Topen1.h"
#include "settings/ui/Tset1.h"
#include "views/ui/ChroniclePart.h"
#include "views/ui/PrintPart.h"
#include "views/ui/TbusyForm1.h"
#include "views/ui/Toverview1.h"
#include "views/ui/Toverview1DateSelect.h"
#include "views/ui/Toverview2.h"
#include "views/ui/TprintEntries1.h"

#include <QApplication>

#include <QDirIterator>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::LangFixture;

namespace {

// Each code serves both as the file name under lang/ and as the default language of the dialog
// run. Adding one here extends the source scan and the dialog run; the two tests that compare
// English with German name their files themselves.
const QStringList kShipped{QStringLiteral("en_UK"), QStringLiteral("de_DE")};

// The literals are joined at compile time with no separator added, so LRVZQ_DATA_DIR has to be a
// string literal ending in a slash. The code "de_DE" then gives the data folder followed by
// lang/de_DE.xml.
QString shippedFile(const QString &code)
{
    return QStringLiteral(LRVZQ_DATA_DIR "lang/") + code + QStringLiteral(".xml");
}

// section -> keys of a language file
QMap<QString, QSet<QString>> keysOf(const QString &file)
{
    // Callers read this map through value(), which yields an empty set for an unknown section, so
    // a missing section shows up as all of its keys missing and needs no check of its own.
    QMap<QString, QSet<QString>> keys;
    TXMLIniFile ini(file);
    for (const QString &section : ini.ReadSections()) {
        // Kept in a named variable because begin() and end() must come from the same list.
        const QStringList names = ini.ReadSection(section);
        keys[section] = QSet<QString>(names.begin(), names.end());
    }
    return keys;
}

// Expects a path relative to the source root without a leading slash; with one, the first part
// would be empty and no folder would be skipped.
bool skippedDir(const QString &relative)
{
    static const QStringList skipped{".git", "tests", "build", "third_party"};
    // Just the top-level part decides: "tests/lang/A.cpp" gives "tests" and is skipped, while
    // "src/tests/A.cpp" gives "src" and is scanned. The prefix test below also covers folders such
    // as "build-debug".
    const QString first = relative.section(QLatin1Char('/'), 0, 0);
    return skipped.contains(first) || first.startsWith(QLatin1String("build"))
           || first.startsWith('.');
}

// Every translate("section", "key", ...) of the sources whose first two arguments are literals.
QList<QPair<QString, QString>> scanSources()
{
    // Captures the section and the key, each either a bare literal, one with a u prefix, or one
    // wrapped in QStringLiteral or QLatin1String. For example, translate(QStringLiteral("main"),
    // "save", "Save") gives main and save. White space may include line breaks, so calls split
    // over lines match too. Literals containing a backslash, names computed at run time and calls
    // without a third argument do not match.
    static const QRegularExpression call(QStringLiteral(
        R"re(\btranslate\(\s*(?:QStringLiteral\(|QLatin1String\(|u)?"([^"\\]+)"\)?\s*,\s*)re"
        R"re((?:QStringLiteral\(|QLatin1String\(|u)?"([^"\\]+)"\)?\s*,)re"));
    const QString root = QStringLiteral(LRVZQ_SOURCE_DIR);
    QList<QPair<QString, QString>> found;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cutting off the root leaves the relative path skippedDir expects, which holds when
        // LRVZQ_SOURCE_DIR ends in a slash.
        if (skippedDir(path.mid(root.size())))
            continue;
        QFile f(path);
        // A file that can't be opened is passed over without a failure, so its lookups go
        // unchecked.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression lineComment(QStringLiteral(R"re((^|\s)//[^\n]*)re"));
        const QString text
            = QString::fromUtf8(f.readAll()).replace(lineComment, QStringLiteral("\\1"));
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            found.append({match.captured(1), match.captured(2)});
        }
    }
    return found;
}

TEST(LanguageCompleteness, EveryLiteralLookupInTheSourcesIsInBothShippedFiles)
{
    const QList<QPair<QString, QString>> calls = scanSources();
    // Without this, a wrong source folder or a pattern that no longer matches would leave nothing
    // to compare, and the test would pass without checking anything.
    ASSERT_FALSE(calls.isEmpty());
    QStringList missing;
    for (const QString &code : kShipped) {
        const auto keys = keysOf(shippedFile(code));
        // The same text may be looked up in several places; this set keeps the report to one line
        // per key and language, while the list preserves the order in which they were found.
        QSet<QString> reported;
        for (const auto &[section, key] : calls) {
            const QString id = code + ": " + section + "/" + key;
            if (!keys.value(section).contains(key) && !reported.contains(id)) {
                reported.insert(id);
                missing << id;
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "Missing in the shipped language files:\n"
                                   << missing.join('\n').toStdString();
}

// Compares the files with each other rather than with the sources, so it also covers keys the scan
// can't see, such as those built at run time. One pass finds just the keys absent from the other
// file, hence a pass in each direction. Texts are not compared here.
TEST(LanguageCompleteness, BothShippedFilesHoldTheSameKeys)
{
    const auto en = keysOf(shippedFile("en_UK"));
    const auto de = keysOf(shippedFile("de_DE"));
    QStringList differences;
    for (auto it = en.begin(); it != en.end(); ++it)
        for (const QString &key : it.value())
            if (!de.value(it.key()).contains(key))
                differences << "only en_UK: " + it.key() + "/" + key;
    for (auto it = de.begin(); it != de.end(); ++it)
        for (const QString &key : it.value())
            if (!en.value(it.key()).contains(key))
                differences << "only de_DE: " + it.key() + "/" + key;
    EXPECT_TRUE(differences.isEmpty()) << differences.join('\n').toStdString();
}

// Takes a German text equal to the English one as untranslated, unless its section or the text
// itself is on an allow-list. The match is on the whole text and is case-sensitive, so allowing
// "Name" does not allow "Name:".
TEST(LanguageCompleteness, GermanTextsAreTranslated)
{
    // Texts that are the same in both languages.
    static const QSet<QString> allowed{"OK",
                                       "Byte",
                                       "KByte",
                                       "MB",
                                       "GB",
                                       "TB",
                                       "Name:",
                                       "Version:",
                                       "Lorvenda ZQ",
                                       "Jan",
                                       "Feb",
                                       "Apr",
                                       "Mai",
                                       "Aug",
                                       "Nov",
                                       "Sept",
                                       "E-Mail",
                                       "Online",
                                       "Start",
                                       "Status",
                                       "Text",
                                       "Design",
                                       "Backup",
                                       "Info",
                                       "Version",
                                       "Name",
                                       "Login",
                                       "Logout",
                                       "Hilfe",
                                       "PDF",
                                       "RTF",
                                       "HTML",
                                       "ZIP",
                                       "1.0.0",
                                       "Import / Export",
                                       "Lorvenda Legacy",
                                       "Nota.Via",
                                       "Internet",
                                       "Audio",
                                       "Smileys",
                                       "Video",
                                       "Avatar",
                                       "Pause",
                                       "Filter",
                                       "API:",
                                       "URL:",
                                       "MD5:",
                                       "Lorvenda ZQ - Webupdate",
                                       ""};
    // Sections named here are skipped entirely, whatever their texts are.
    static const QSet<QString> allowedSections{"general"};
    TXMLIniFile en(shippedFile("en_UK"));
    TXMLIniFile de(shippedFile("de_DE"));
    QStringList same;
    for (const QString &section : de.ReadSections()) {
        if (allowedSections.contains(section))
            continue;
        for (const QString &key : de.ReadSection(section)) {
            // The loop follows the German keys. One that English lacks reads there as the empty
            // default, which can't equal a text with letters, so it is left to the key comparison
            // above.
            const QString text = de.ReadString(section, key, {});
            // Texts made up of digits, signs or spaces have nothing to translate and may be equal
            // in both files.
            const bool hasLetters
                = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
            // The two texts are compared untrimmed, but the allow-list is asked for the trimmed
            // form: "Name: " in both files is accepted through the entry "Name:".
            if (hasLetters && text == en.ReadString(section, key, {})
                && !allowed.contains(text.trimmed()))
                same << section + "/" + key + " = \"" + text + "\"";
        }
    }
    EXPECT_TRUE(same.isEmpty()) << "German text identical to English (translate it or extend the "
                                   "allow-list in this test):\n"
                                << same.join('\n').toStdString();
}

// ---- Runtime part: each dialog that exists is shown once against copies of the shipped files.
// Add new dialogs to this table (a function that creates, shows and closes the dialog).
using DialogRun = std::function<void()>;

// Shows a window once (its texts load when shown) and closes it.
template<typename W> void showOnce(W &window)
{
    // Events are processed while the window is still visible, so work queued by showing it also
    // gets to look up its texts. The caller owns the window, which must therefore not delete
    // itself on close.
    window.show();
    QApplication::processEvents();
    window.close();
}

// A window type built from the arguments and shown once.
template<typename W, typename... Args> DialogRun shown(Args... args)
{
    // The arguments are copied into the function when shown() is called, and a new window is built
    // from them on each run. The lambda is mutable so that constructors taking non-const
    // references can bind to the copies.
    return [=]() mutable {
        W window(args...);
        showOnce(window);
    };
}

// The language fixture's user folder and the working directory above it.
QString userDir()
{
    // Read from the language state at each call, so the result belongs to the fixture alive at
    // that moment.
    return LangContext::userDir();
}
QString workingDir()
{
    // Relies on the trailing slash of the user folder. In "/tmp/x/work/alice/" the last field is
    // empty and "alice" is the one before it, so keeping fields up to -3 gives "/tmp/x/work", and
    // the slash is added again.
    return userDir().section(QLatin1Char('/'), 0, -3) + QLatin1Char('/');
}
LoggedInUser &someUser()
{
    // One object is shared by the dialogs, which receive it by reference. Name, password and
    // folder are set again at each call, because the folder changes with the fixture and a dialog
    // may have altered the others.
    static LoggedInUser user;
    user.username = QStringLiteral("alice");
    user.userpw = QStringLiteral("secret");
    user.userdir = userDir();
    return user;
}

const QList<QPair<const char *, DialogRun>> &dialogs()
{
    // Built once, at the first call, and reused for the second language. Arguments passed straight
    // to shown() are evaluated at that point, whereas the body of a lambda is evaluated on each
    // run; a value that must follow the current fixture belongs in a lambda.
    static const QList<QPair<const char *, DialogRun>> table{
        {"message catalogue", [] { loadMessages(); }},
        {"TaddLangs1",
         [] {
             TaddLangs1 dlg;
             dlg.show();
             dlg.close();
         }},
        {"help pop-up",
         [] {
             QPushButton anchor;
             HelpPopup popup(&anchor, 27, HelpDirection::Below);
         }},
        {"language menu",
         [] {
             QMenu menu;
             fillLanguageMenu(&menu, {}, {});
         }},
        {"message box buttons",
         [] {
             installLanguageUi();
             // The answer is queued before the message is asked for, since prompts run in
             // automatic mode here with nobody to press a button. The long list of buttons lets a
             // single box cover many captions.
             ui::Prompt::queueAnswer(QMessageBox::Yes);
             (void)ui::Prompt::message(
                 nullptr, QMessageBox::Question, "?",
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok
                     | QMessageBox::YesToAll | QMessageBox::NoToAll | QMessageBox::Close
                     | QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore
                     | QMessageBox::Save | QMessageBox::Discard | QMessageBox::Help
                     | QMessageBox::Apply);
             // Both hooks are static and would outlast this entry, so they are cleared before the
             // next dialogs run.
             ui::Prompt::setButtonTextProvider({});
             LangContext::setWriteFailureReporter({});
         }},
        // ---- later dialogs are added here ----
        {"login",
         [] {
             DirectorySet dirs;
             dirs.workingdir = workingDir();
             LoggedInUser user;
             ui::Tlogin1 dlg(dirs, user);
             showOnce(dlg);
         }},
        {"new user", [] { shown<ui::TnewUser1>(workingDir(), QString(), QString(), nullptr)(); }},
        {"security question of a new account", shown<ui::TquestDialog>(QString(), nullptr)},
        {"recover password",
         shown<ui::TrecPW1>(QString(), QStringLiteral("Pet?"), QStringLiteral("Rex"),
                            QStringLiteral("pw"), nullptr)},
        {"change password",
         [] {
             // Declared before the dialog that receives it, so it is destroyed after it.
             const AccountSecretChanges secrets(workingDir());
             ui::TchangePW1 dlg(workingDir(), QString(), someUser(), secrets);
             showOnce(dlg);
         }},
        {"change security question",
         [] {
             const AccountSecretChanges secrets(workingDir());
             ui::TchangeQuest1 dlg(workingDir(), QString(), someUser(), secrets);
             showOnce(dlg);
         }},
        {"add security question",
         [] {
             const AccountSecretChanges secrets(workingDir());
             ui::TaddSecQuest1 dlg(QString(), someUser(), secrets);
             showOnce(dlg);
         }},
        {"change avatar",
         [] {
             ui::TchangeAvatar1 dlg(QString(), someUser());
             showOnce(dlg);
         }},
        {"ask on leave",
         [] { shown<TsaveAsk1>(static_cast<QWidget *>(nullptr), userDir(), QString())(); }},
        {"save decision",
         [] { shown<Tsavedialog1>(static_cast<QWidget *>(nullptr), userDir(), QString())(); }},
        {"save at date", shown<Tsaveentryas1>(static_cast<QWidget *>(nullptr), QString())},
        {"open entry", shown<Topen1>(static_cast<QWidget *>(nullptr), diaryResults{}, QString())},
        {"entry information", shown<TentryInfo1>(static_cast<QWidget *>(nullptr))},
        {"about", shown<Tabout>(static_cast<QWidget *>(nullptr), QString(), QStringLiteral("1.0.0"),
                                QStringLiteral("1"), Tabout::Links{})},
        {"settings",
         [] {
             SettingsContext context;
             context.userdir = userDir();
             Tset1 dlg(context, nullptr);
             // Loading comes before showing, so lookups made while the settings are read count as
             // well.
             dlg.loadsettings();
             showOnce(dlg);
         }},
        {"wait for copy",
         [] {
             CopyProgress progress;
             Twaitcopy1 dlg(progress, QString(), nullptr);
             showOnce(dlg);
         }},
        {"find", shown<editing::FindDialog>(static_cast<QWidget *>(nullptr))},
        {"classic view",
         [] {
             Toverview2 view(EntryStore(someUser()), EntryPrompts{});
             // The view lives on the stack and showOnce closes it; with this attribute left on, Qt
             // would delete it on close and the end of the scope would destroy it again.
             view.setAttribute(Qt::WA_DeleteOnClose, false);
             showOnce(view);
         }},
        {"chronicle, its period dialog, ribbon items and busy window",
         [] {
             QWidget window;
             (void)newChronicleAction(&window, [](ChronicleCommand) {});
             // The busy window is a child of a parent that is also on the stack. Declared later,
             // it is destroyed first and detaches itself; in the reverse order the parent would
             // try to delete it.
             TbusyForm1 busy(&window);
             busy.showNow();
             Toverview1DateSelect select(QString(), nullptr);
             showOnce(select);
             Toverview1 view(EntryStore(someUser()), {{QString(), QDate(2013, 5, 3), 0}}, QString(),
                             nullptr);
             view.setAttribute(Qt::WA_DeleteOnClose, false);
             showOnce(view);
         }},
        {"print wizard and its period dialog",
         [] {
             DiaryDocument document;
             SessionPrinter printer;
             TprintEntries1 wizard(document, printer, nullptr);
             showOnce(wizard);
             // As a child of the wizard it must be declared after it, for the same reason as the
             // busy window above.
             TselDate1 select(QString(), &wizard);
             showOnce(select);
         }},
        {"main window with the editing commands",
         [] {
             Tmain1 main;
             main.document().dirs().userdir = userDir();
             showOnce(main);
         }},
        {"backup wizard", shown<Tbackup1>(userDir(), QString(), nullptr)},
        {"backup panels",
         [] {
             // Each kind gets a panel of its own, built and shown at once by the trailing call.
             for (const auto kind : {BackupPanel::Time, BackupPanel::Entries, BackupPanel::Location,
                                     BackupPanel::Name})
                 shown<BackupPanel>(kind, QString(), userDir(), QStringList(), nullptr)();
         }},
        {"backup overview", shown<Tbackup_overview1>(userDir(), nullptr)},
        {"backup progress",
         [] {
             Tbackup_progressDialog1 progress(nullptr);
             progress.setBackUpText(false);
             // Has to be set before showFailures, so that the failure display takes no waiting
             // time in the run.
             Tbackup_progressDialog1::setFailureDisplayTime(0);
             progress.showFailures({QStringLiteral("x")});
         }},
        {"import wizard", shown<importext::Tmain1>(DirectorySet{}, nullptr)},
        {"predecessor importer", shown<legacy::Tmain1>(DirectorySet{}, nullptr)},
        {"archive password prompt", shown<legacy::TenterPW1>(QString(), QString(), nullptr)},
    };
    return table;
}

// For each language the keys of a fresh copy are recorded, then each dialog runs and the file is
// read again; a key that was not there before is a text the shipped file lacks. Working on copies
// keeps the shipped files unchanged.
TEST(LanguageCompleteness, DialogsAddNoKeyInDevelopmentMode)
{
    ui::Prompt::setAutomatic(true);
    QStringList added;
    for (const QString &code : kShipped) {
        LangFixture fx;
        fx.copyShipped();
        // Must follow the construction of the fixture, which resets the language state.
        LangContext::setLangDevMode(true);
        LangContext::setDefaultLangCode(code);
        // Taken once per language and not updated between dialogs, so a key added by one dialog is
        // listed again for those after it. The first dialog named for a key is the one that added
        // it.
        const auto before = keysOf(fx.langDir + code + ".xml");
        for (const auto &[name, run] : dialogs()) {
            run();
            // The dialog's use of the language file ends here, before keysOf opens the same file
            // again.
            releaseLanguageFile();
            const auto after = keysOf(fx.langDir + code + ".xml");
            for (auto it = after.begin(); it != after.end(); ++it)
                for (const QString &key : it.value())
                    if (!before.value(it.key()).contains(key))
                        added << code + " (" + name + "): " + it.key() + "/" + key;
        }
    }
    // Drops answers nobody asked for, so they can't reach a prompt in a later test of the same
    // process.
    ui::Prompt::clearQueue();
    EXPECT_TRUE(added.isEmpty()) << "Keys added by development mode:\n"
                                 << added.join('\n').toStdString();
}

} // namespace
