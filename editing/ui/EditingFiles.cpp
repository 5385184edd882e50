// Find, pictures and smileys, RTF import and export, links and the companion programs.
#include "editing/ui/EditingCommands.h"

#include "attachments/Attachments.h"
#include "editing/Companions.h"
#include "editing/EditingRules.h"
#include "editing/ui/EditingTexts.h"
#include "editing/ui/FindDialog.h"
#include "entries/EntryMessages.h"
#include "lang/Messages.h"
#include "platform/PrivateFiles.h"
#include "platform/ui/Prompt.h"
#include "richtext/BodyLimits.h"
#include "richtext/RichText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/ui/RichEdit.h"
#include "startup/DirectorySet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

namespace lrvzq::editing {

namespace {

using ui::Prompt;

// Handles the editor's file work and its launches of links and other programs. A picture or smiley
// goes through readFile and insertPictureFile into the editor, an import goes through readFile
// into loadBytes, and an export takes saveBytes through writeFile. A cancelled file dialog returns
// false silently, while a failed read, load or write ends in an error box naming the file. The
// bool results therefore say whether the work was done, and the user has already been told about
// such a failure.
QString pictureFilter()
{
    return dialogFilter(
        text("filter_suported", "All supported formats")
        + QStringLiteral(
            "|*.jpg; *.jpeg; *.jpe; *.png; *.bmp; *.tga; *.gif; *.pcx; *.tif"
            "|JPEG (*.jpg; *.jpeg; *.jpe)|*.jpg; *.jpeg; *.jpe|PNG (*.png)|*.png"
            "|Bitmap (*.bmp)|*.bmp|TGA (*.tga)|*.tga|GIF (*.gif)|*.gif|PCX (*.pcx)|*.pcx"
            "|TIFF (*.tif)|*.tif"));
}

// The text before the bar is what the user reads and the part after it is the pattern, as in
// "RichText files|*.rtf".
QString rtfFilter()
{
    return dialogFilter(text("filter_rtf", "RichText files") + QStringLiteral("|*.rtf"));
}

// Returns true only when the whole file fitted the limit. On false *error holds the text for the
// user, so callers can pass it straight to reportFileError.
bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // Never more than a body may hold: a huge file or a device never ends up in memory whole.
    switch (RichText::readAtMost(file, RichText::MaxBodyBytes, bytes)) {
    case RichText::BoundedRead::Ok:
        return true;
    case RichText::BoundedRead::TooLarge:
        *error = entrymsg::fileTooLarge(QDir::toNativeSeparators(path));
        break;
    case RichText::BoundedRead::Failed:
        *error = file.errorString();
        break;
    }
    // Reached only after TooLarge or Failed. Whatever was read so far is dropped, so a caller
    // cannot take a partial file for a complete one.
    bytes->clear();
    return false;
}

// QSaveFile collects the bytes in a temporary file and replaces the target at commit. If a step
// fails before that, an existing file at path keeps its old content.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // commitSaveFile: a commit alone would rename a short file into place on a full disk.
    return writeAll(file, bytes, error) && commitSaveFile(file, error);
}

// A file that cannot be read or written: the name and the system's reason.
void reportFileError(QWidget *window, const QString &path, const QString &reason)
{
    // The two-argument arg() fills both places in one pass, so a file name that itself contains
    // "%2" is shown unchanged.
    Prompt::error(window, QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

// Creates the dialog on first use and keeps it for later calls. The window is its parent and
// deletes it; the guarded pointer then turns null instead of dangling.
FindDialog *EditingCommands::findDialog()
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(m_window);
        // Connected only where the dialog is created, so one request runs one search. The result
        // can be dropped because findNext reports a miss itself.
        connect(m_findDialog, &FindDialog::findRequested, this,
                [this](const QString &what, RichText::FindOptions options) {
                    (void)findNext(what, options);
                });
    }
    return m_findDialog;
}

void EditingCommands::openFind()
{
    FindDialog *dialog = findDialog();
    const QString selected = m_editor->selectedText();
    // Qt marks a paragraph break in selected text with ParagraphSeparator, not with a newline. A
    // selection across paragraphs is not taken as search text, and the dialog keeps what it had.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        dialog->setFindText(selected);
    // All three calls are needed: show() alone does not bring a dialog that is already open behind
    // other windows to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool EditingCommands::findNext(const QString &what, RichText::FindOptions options)
{
    // Searching up ends the search text's length before the selection's end; when that lies
    // before the start of the text there is nothing to search.
    const int selectionEnd = m_editor->selectionStart() + m_editor->selectionLength();
    // With a search text of 5 characters and a selection from 1 to 3, an upward search would have
    // to end at 3 - 5 = -2, so the range is empty. Downward searches skip this test.
    const bool rangeEmpty = !options.down && selectionEnd < what.size();
    // The order matters: an empty text or an empty range counts as a miss before the editor's find
    // is called.
    if (what.isEmpty() || rangeEmpty || m_editor->find(what, options) < 0) {
        // The box belongs to the find dialog while that is visible, so it opens over the dialog
        // and not behind it. The cast gives both branches the same pointer type.
        Prompt::information(m_findDialog && m_findDialog->isVisible()
                                ? static_cast<QWidget *>(m_findDialog)
                                : m_window,
                            msg(MSG_NORESULTS));
        return false;
    }
    return true;
}

// Shared by insertPicture, which passes resizable as true, and insertSmiley, which passes false.
// Reading and decoding fail separately: the first shows the system's reason, the second a fixed
// text.
bool EditingCommands::insertPictureFile(const QString &path, bool resizable)
{
    QByteArray bytes;
    QString error;
    if (!readFile(path, &bytes, &error)) {
        reportFileError(m_window, path, error);
        return false;
    }
    if (!m_editor->insertPicture(bytes, resizable)) {
        reportFileError(m_window, path,
                        messageText("msg_picture_unreadable", "The picture could not be loaded."));
        return false;
    }
    return true;
}

bool EditingCommands::insertPicture()
{
    // The same "picdir" key is used when the folder is stored below, so the next dialog opens
    // where the last picture was inserted from.
    const QString folder = recallFolder(userdir(), QStringLiteral("picdir"));
    const QString caption = text("popup_insert", "Insert picture");
    const QString filter = pictureFilter();
    releaseLanguageFile();
    const QString path = Prompt::openFile(m_window, caption, folder, filter);
    if (path.isEmpty())
        return false;
    if (!insertPictureFile(path, true))
        return false;
    // Reached only after a successful insertion, so a cancelled or unreadable choice does not
    // change the remembered folder. Failing to store it is ignored, since the picture is already
    // in the text.
    if (!userdir().isEmpty())
        (void)rememberFolder(userdir(), QFileInfo(path).absolutePath() + u'/',
                             QStringLiteral("picdir"));
    return true;
}

void EditingCommands::loadSmileys()
{
    if (m_smileysLoaded)
        return;
    // Set before the folder is read, so a folder without smilies is not searched again on a later
    // call.
    m_smileysLoaded = true;
    const QString folder = m_dirs.curdir + QStringLiteral("smilies/");
    for (const QString &name : smileyFiles(folder)) {
        auto *item = new QListWidgetItem(QIcon(folder + name), QString(), m_smileyList);
        // The item shows only an icon, so the file name is kept as item data. insertSmiley
        // rebuilds the path from it and depends on this role and the same folder.
        item->setData(Qt::UserRole, name);
        item->setToolTip(QFileInfo(name).completeBaseName());
    }
}

bool EditingCommands::insertSmiley(int row)
{
    // item() gives null for a row outside the list, such as -1 when nothing is selected.
    const QListWidgetItem *item = m_smileyList->item(row);
    if (!item)
        return false;
    const QString path
        = m_dirs.curdir + QStringLiteral("smilies/") + item->data(Qt::UserRole).toString();
    if (!insertPictureFile(path, false))
        return false;
    // Choosing from the picker may have taken the focus; this lets the user go on typing after the
    // smiley.
    m_editor->setFocus();
    return true;
}

bool EditingCommands::exportRtf()
{
    const QString caption = text("export_richtext", "Export");
    const QString filter = rtfFilter();
    releaseLanguageFile();
    const QString chosen = Prompt::saveFile(m_window, caption, userdir(), filter);
    if (chosen.isEmpty())
        return false;
    // From here on only target is used, for the question, the writing and the error box, because
    // it may differ from the name chosen.
    const QString target = withRtfExtension(chosen);
    // The dialog asked about the name it showed, not about the one with the new extension.
    if (target != chosen && QFileInfo::exists(target)) {
        const QString question
            = messageText("msg_overwrite_export",
                          "The file \"%1\" already exists. Do you want to replace it?")
                  .arg(QDir::toNativeSeparators(target));
        if (Prompt::question(m_window, question) != QMessageBox::Yes)
            return false;
    }
    QString error;
    if (!writeFile(target, m_editor->saveBytes(), &error)) {
        reportFileError(m_window, target, error);
        return false;
    }
    return true;
}

// Replaces the editor's text with a chosen file. Reading and loading share one error path, and
// pageColorChanged is sent only after a successful load.
bool EditingCommands::importRtf()
{
    const QString caption = text("import_richtext", "Import");
    const QString filter = rtfFilter();
    releaseLanguageFile();
    const QString path = Prompt::openFile(m_window, caption, userdir(), filter);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString error;
    RichText::ReadReport report;
    // Taken before loading, because afterwards the editor reports the page colour that came with
    // the file.
    const QColor entryPage = m_editor->pageColor();
    if (!readFile(path, &bytes, &error)
        || !m_editor->loadBytes(bytes, &error, QStringLiteral("windows-1252"), &report)) {
        reportFileError(m_window, path, error);
        return false;
    }
    // The file replaces the text; the entry keeps its page colour unless the file sets one.
    QColor page = m_editor->pageColor();
    if (!page.isValid()) {
        page = entryPage;
        m_editor->setPageColor(entryPage);
    }
    // Listeners get a real colour in every case: the file's, else the entry's, else white when
    // neither is valid.
    emit pageColorChanged(page.isValid() ? page : QColor(Qt::white));
    // Reaching a limit is a warning and not a failure: the text is loaded and the import still
    // returns true.
    if (const QString limits = entrymsg::bodyLimitsText(report); !limits.isEmpty())
        Prompt::warning(m_window, limits);
    return true;
}

// The check comes first, so a link that is refused never reaches the desktop and returns false
// without a message.
bool EditingCommands::openLink(const QUrl &url)
{
    if (!isOpenableLink(url))
        return false;
    return Prompt::openUrl(url);
}

void EditingCommands::openWebsite()
{
    (void)Prompt::openUrl(QUrl(makerWebsite() + msg(MSG_LANGGETPARAMETERWEBSITE)));
}

void EditingCommands::openContactPage()
{
    (void)Prompt::openUrl(
        QUrl(makerWebsite() + QStringLiteral("contact/") + msg(MSG_LANGGETADDITIONALPARAMETER)));
}

// Takes the LaunchResult as an int, which keeps that type out of the class declaration. Started
// matches neither branch and shows nothing.
void EditingCommands::reportLaunch(int result, const QString &program)
{
    const QString name = QFileInfo(program).fileName();
    if (LaunchResult(result) == LaunchResult::NotInstalled)
        Prompt::information(
            m_window,
            messageText("msg_program_missing", "The program \"%1\" is not installed.").arg(name));
    else if (LaunchResult(result) == LaunchResult::Failed)
        Prompt::error(m_window,
                      messageText("msg_program_failed", "The program \"%1\" could not be started.")
                          .arg(name));
}

bool EditingCommands::startImportWizard()
{
    const QString program = importerExtProgram(m_dirs.curdir);
    const LaunchResult result = launchDetached(program);
    reportLaunch(int(result), program);
    return result == LaunchResult::Started;
}

bool EditingCommands::startLegacyImporter()
{
    // Asked at each start, so the current log-in is used. Without a provider both fields are
    // empty; calling an unset std::function would throw.
    const Credentials user = m_credentials ? m_credentials() : Credentials{};
    const QString program = importerProgram(m_dirs.curdir);
    const LaunchResult result = launchWithPassword(program, user.username, user.password);
    reportLaunch(int(result), program);
    return result == LaunchResult::Started;
}

bool EditingCommands::startUpdater()
{
    const QString program = updaterProgram(m_dirs.curdir);
    const LaunchResult result = launchDetached(program);
    reportLaunch(int(result), program);
    if (result != LaunchResult::Started)
        return false;
    // Runs only when the updater has started, so after a failed launch the window stays open. With
    // this as the context object, the timer does nothing if the object is destroyed first.
    QTimer::singleShot(3000, this, &EditingCommands::closeRequested);
    return true;
}

// Passes the text through RTF in memory, so the source document is only read. Painting is off
// during the insertion and is switched on again before the result is tested, which covers the
// failure path too.
bool EditingCommands::AppendToRichEdit(const QTextEdit *source, QTextEdit *destination,
                                       QString *error)
{
    const QByteArray rtf = RtfWriter::write(*source->document());
    destination->setUpdatesEnabled(false);
    QTextCursor cursor = destination->textCursor();
    const bool ok = RtfReader::insert(cursor, rtf);
    destination->setUpdatesEnabled(true);
    if (!ok) {
        if (error)
            *error = msg(MSG_ERROR_CREATINGVIEW);
        return false;
    }
    // textCursor() returned a copy, so the widget's own cursor moves to the copy's position only
    // through this call.
    destination->setTextCursor(cursor);
    return true;
}

} // namespace lrvzq::editing
