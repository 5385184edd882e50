#pragma once

#include <QDate>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

namespace lrvzq {

// A label that reports clicks (the attachment preview opens its file when clicked).
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The attachment page of the main window's side pane: the list of the current entry's
// attachments, the preview, and the add and delete buttons. The main window tells it which entry
// is shown (showEntry / clear) and provides the save rules through ensureStoredEntry.
class AttachmentPane : public QWidget
{
    Q_OBJECT
public:
    // A stored entry: day and number.
    struct EntryRef
    {
        QDate day;
        int entry = -1;
        bool isValid() const { return day.isValid() && entry >= 0; }
    };
    // Makes sure the entry the user sees is stored and unchanged (asking the user as the save rules
    // say) and returns its day and number; false when it is not stored. The pane then reports
    // MSG_ADDNOTADDED and copies nothing.
    using EnsureStoredEntry = std::function<bool(EntryRef *entry)>;

    explicit AttachmentPane(QWidget *parent = nullptr);

    // The user's folder and the program's pictures folder; both end in "/".
    void setFolders(const QString &userdir, const QString &picdir);
    void setEnsureStoredEntry(EnsureStoredEntry callback) { m_ensureStored = std::move(callback); }

    // Lists the attachments of a stored entry and selects selectIndex (the entry's "addindex"),
    // the first one when out of range.
    void showEntry(const QDate &day, int entry, int selectIndex = 0);
    // A new or reset entry: empty list and preview.
    void clear();

    EntryRef currentEntry() const { return m_entry; }
    int selectedIndex() const; // -1 when none (stored as "addindex")
    QString selectedPath() const;
    QStringList names() const;

    // The commands of the pane's buttons and of a click on the preview.
    void addAttachmentsCommand();
    void deleteAttachmentCommand();
    void openSelectedAttachment();

    // Copies the files into the attachment folder of entry with the copy wait window; asks before
    // replacing a file of the same name. True when every chosen file was copied.
    bool addAttachments(const EntryRef &entry, const QStringList &files);

    QComboBox *ComboBox1 = nullptr;
    QPushButton *addAddsButton = nullptr;
    QPushButton *delAddsButton = nullptr;
    ClickableLabel *addpic = nullptr;

signals:
    // For the main window's status bar: a text and a percentage (-1 for none).
    void statusMessage(const QString &text, int percent);
    void selectionChanged(int index);
    // Files were added or deleted (the entry's "addindex" may be saved again).
    void attachmentsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadTexts();
    void listChanged();
    QString fileFilter() const;
    QStringList confirmReplacements(const QStringList &files, const QString &folder);

    QString m_userdir;
    QString m_picdir;
    EntryRef m_entry;
    EnsureStoredEntry m_ensureStored;
};

class DiaryHost;

// Puts the pane on the side pane's attachment page and keeps it beside the current entry: it
// follows the document, stores its selection with a save, and takes the "attach" command.
AttachmentPane *installAttachmentPane(DiaryHost &host);

} // namespace lrvzq
