#pragma once

#include "richtext/TextFind.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QKeyEvent;
class QToolButton;
class QListWidget;
class QMenu;
class QTextEdit;
class QUrl;
class QWidget;

namespace lrvzq {

class RichEdit;
struct DirectorySet;

namespace editing {

class AboutPage;
class FindDialog;
class FormattingPage;
class ImportExportPage;

// The editing commands of the main window around its editor: the Formatting, Import / Export and
// last ribbon pages, the quick access bar actions, the editor's context menu and key map, the
// smiley picker, find, pictures, RTF import and export, web links and the companion programs.
// Commands that belong to the main window (save, new, open, delete, settings, ...) are reported
// through signals.
class EditingCommands : public QObject
{
    Q_OBJECT

public:
    struct Credentials
    {
        QString username;
        QString password;
    };

    // dirs is the main window's directory set (read when a command runs, so it follows the
    // log-in); window is the parent of every dialog and box.
    EditingCommands(RichEdit *editor, const DirectorySet &dirs, QWidget *window);
    ~EditingCommands() override;

    // Ribbon pages (created parentless; the ribbon takes them over) and their captions.
    FormattingPage *formattingPage() const;
    ImportExportPage *importExportPage() const;
    AboutPage *aboutPage() const;
    static QString formattingPageCaption();
    static QString importExportPageCaption();
    static QString aboutPageCaption();

    // The smiley page of the side pane: header text and the picker list.
    QWidget *smileyPage() const;
    QListWidget *smileyList() const { return m_smileyList; }
    // Fills the picker from curdir + "smilies/" (once per run, at start-up).
    void loadSmileys();

    // The quick access bar: undo, redo, save, settings, language (in this order).
    QList<QAction *> quickAccessActions() const;
    QMenu *contextMenu() const { return m_contextMenu; }
    FindDialog *findDialog();

    // Re-reads every text (start-up and after a language change).
    void loadLang();
    // Who is logged in, asked when the predecessor importer starts.
    void setCredentialsProvider(std::function<Credentials()> provider);

    // Actions of the window's action list (their names are the object names).
    QAction *RichEditCopyOut;
    QAction *RichEditCutOut;
    QAction *AdvPasteAction1;
    QAction *RichEditSelectAll;
    QAction *RichEditUndo;
    QAction *RichEditReDo;
    QAction *InsertPicture1;
    QAction *FindInEntry1;
    QAction *AdvExportToWord1;
    QAction *AdvImportFromWord1;
    QAction *ImportFromLRVLegacy;
    QAction *ImportFromOtherDiaries1;
    QAction *SearchForUpdates1;
    QAction *VisitWebsite1;
    QAction *GetInTouch1;
    QAction *ShowAbout1;
    QAction *QuickSave1;
    QAction *QuickSettings1;
    QAction *QuickLanguage1; // the main window gives it the language menu
    QAction *AddAttachment1;

    // --- the commands (also run by the controls) ---
    void showSelectionFormat();
    void applyStyleButtons();
    void stepSize(int delta);
    void applySizeSelector();
    void applyFontSelector();
    void setAlignment(Qt::Alignment alignment);
    void setTextColour(const QColor &colour);
    void setHighlightColour(const QColor &colour);
    void setPageColour(const QColor &colour);
    void insertCharacter(QChar character);
    void undo();
    void redo();
    void openFind();
    // One search as the find dialog asks for it; false (after "No matches found.") when none.
    bool findNext(const QString &text, RichText::FindOptions options);
    bool insertPicture();
    bool insertSmiley(int row);
    bool exportRtf();
    bool importRtf();
    // A link clicked in the text: only web and mail addresses are handed to the desktop.
    bool openLink(const QUrl &url);
    bool startImportWizard();
    bool startLegacyImporter();
    bool startUpdater();
    void openWebsite();
    void openContactPage();

    // Inserts the whole rich text of source at destination's selection as RTF; false with
    // *error = MSG_ERROR_CREATINGVIEW when the insertion fails.
    [[nodiscard]] static bool AppendToRichEdit(const QTextEdit *source, QTextEdit *destination,
                                               QString *error = nullptr);

signals:
    void pageColorChanged(const QColor &colour);
    void saveRequested();
    void settingsRequested();
    void languageRequested();
    void newEntryRequested();
    void openEntryRequested();
    void deleteEntryRequested();
    void searchEntriesRequested();
    void attachRequested();
    void aboutRequested();
    // The updater was started; the window should close now (sent 3000 ms later).
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createPages();
    void createSmileyPage();
    void createContextMenu();
    void connectControls();
    void connectEditor();
    void refreshCommandStates();
    void formattingPageShown();
    bool handleKeyPress(QKeyEvent *event);
    void handleKeyRelease(QKeyEvent *event);
    void runEditorKey(int editorKey);
    void toggleStyleButton(QToolButton *button);
    bool insertPictureFile(const QString &path, bool resizable);
    void reportLaunch(int result, const QString &program);
    QString userdir() const;

    RichEdit *m_editor;
    const DirectorySet &m_dirs;
    QWidget *m_window;
    // Guarded: the ribbon and the side pane own the pages once they took them over.
    QPointer<FormattingPage> m_formatting;
    QPointer<ImportExportPage> m_importExport;
    QPointer<AboutPage> m_about;
    QPointer<QWidget> m_smileyPage;
    QListWidget *m_smileyList = nullptr;
    QMenu *m_contextMenu = nullptr;
    QPointer<FindDialog> m_findDialog;
    std::function<Credentials()> m_credentials;
    // Document revision when a key went down, to tell whether the key edited the text.
    QHash<int, int> m_revisionAtPress;
    bool m_smileysLoaded = false;
    bool m_forwardingKey = false;
};

} // namespace editing
} // namespace lrvzq
