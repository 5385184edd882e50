/*
 * Shows the attachments of one entry as a list with a preview, and lets the user add, delete and
 * open them. m_entry and the folders from setFolders say which entry is on show; selectedPath
 * builds the file path from them and the list, and listChanged brings the preview, the delete
 * button and the listeners in line with the selection. Adding runs from addAttachmentsCommand
 * through confirmReplacements to a copy under the account's write lock, after which the list is
 * read from disk again. installAttachmentPane ties all this to the document's signals.
 */
#include "attachments/ui/AttachmentPane.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"

#include "attachments/Attachments.h"
#include "attachments/ui/AttachmentPreview.h"
#include "attachments/ui/Twaitcopy1.h"
#include "entries/AccountWriteLock.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/PrivateFiles.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kMain = QStringLiteral("main");
const QString kSection = QStringLiteral("attachments");
const QString kAddDirKey = QStringLiteral("adddir");
} // namespace

// A release counts as a click only with the left button and inside the label: on a label 160 wide,
// letting go at x 170 emits nothing, so dragging off cancels.
void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

AttachmentPane::AttachmentPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("attachmentPane"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    addAddsButton = new QPushButton(this);
    addAddsButton->setObjectName(QStringLiteral("addAddsButton"));
    delAddsButton = new QPushButton(this);
    delAddsButton->setObjectName(QStringLiteral("delAddsButton"));
    delAddsButton->setEnabled(false);
    addpic = new ClickableLabel(this);
    addpic->setObjectName(QStringLiteral("addpic"));
    addpic->setMinimumSize(160, 120);
    addpic->setAlignment(Qt::AlignCenter);
    addpic->setCursor(Qt::PointingHandCursor);

    // Everything stacked and no wider than its texts need: the side pane is narrow, and a long file
    // name or a long button text in another language must not push the page beyond it.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(8);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addWidget(addpic, 1);
    layout->addWidget(addAddsButton);
    layout->addWidget(delAddsButton);

    // showEntry, clear and the deletion block this signal while they rebuild the list, then call
    // listChanged once themselves.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &AttachmentPane::listChanged);
    connect(addAddsButton, &QPushButton::clicked, this, &AttachmentPane::addAttachmentsCommand);
    connect(delAddsButton, &QPushButton::clicked, this, &AttachmentPane::deleteAttachmentCommand);
    connect(addpic, &ClickableLabel::clicked, this, &AttachmentPane::openSelectedAttachment);
    loadTexts();
}

void AttachmentPane::loadTexts()
{
    addAddsButton->setText(
        translate(kMain, QStringLiteral("sidebar_btn_addatt"), QStringLiteral("Add attachment")));
    delAddsButton->setText(translate(kMain, QStringLiteral("sidebar_btn_delatt"),
                                     QStringLiteral("Delete attachment")));
    releaseLanguageFile();
}

void AttachmentPane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadTexts();
    QWidget::changeEvent(event);
}

// Only stores the paths. The list keeps its names while selectedPath uses the new folder at once,
// so showEntry should follow, or clear come first as in the log-off handler.
void AttachmentPane::setFolders(const QString &userdir, const QString &picdir)
{
    m_userdir = userdir;
    m_picdir = picdir;
}

// selectIndex is only a wish: with 3 files, 2 selects the last one, while 3 or -1 falls back to
// the first.
void AttachmentPane::showEntry(const QDate &day, int entry, int selectIndex)
{
    m_entry = {day, entry};
    const QSignalBlocker block(ComboBox1);
    clearAttachmentPane(ComboBox1, addpic);
    ComboBox1->addItems(listAttachments(m_userdir, entry, day));
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(
            selectIndex >= 0 && selectIndex < ComboBox1->count() ? selectIndex : 0);
    // Also needed for an empty list, to disable the delete button and tell the listeners.
    listChanged();
}

void AttachmentPane::clear()
{
    // Reset first, so that listChanged finds no path and loads no preview.
    m_entry = {};
    const QSignalBlocker block(ComboBox1);
    clearAttachmentPane(ComboBox1, addpic);
    listChanged();
}

int AttachmentPane::selectedIndex() const
{
    return ComboBox1->currentIndex();
}

QString AttachmentPane::selectedPath() const
{
    // Without a selection the result would be the folder itself, which callers would take for a
    // file.
    if (!m_entry.isValid() || ComboBox1->currentIndex() < 0)
        return {};
    return attachmentFolder(m_userdir, m_entry.day, m_entry.entry) + ComboBox1->currentText();
}

QStringList AttachmentPane::names() const
{
    QStringList list;
    for (int i = 0; i < ComboBox1->count(); ++i)
        list.append(ComboBox1->itemText(i));
    return list;
}

// An empty path leaves picture and tooltip alone, so whoever empties the list has to clear them as
// well. Listeners get -1 when nothing is selected.
void AttachmentPane::listChanged()
{
    const QString path = selectedPath();
    if (!path.isEmpty()) {
        addpic->setToolTip(path);
        showAttachmentPreview(path, addpic, m_picdir);
    }
    delAddsButton->setEnabled(ComboBox1->currentIndex() >= 0);
    emit selectionChanged(ComboBox1->currentIndex());
}

QString AttachmentPane::fileFilter() const
{
    const QString all = translate(kMain, QStringLiteral("filter_all"), QStringLiteral("All Files"));
    const QString pics
        = translate(kMain, QStringLiteral("filter_pics"), QStringLiteral("Pictures"));
    const QString sound = translate(kMain, QStringLiteral("filter_sound"), QStringLiteral("Sound"));
    const QString video
        = translate(kMain, QStringLiteral("filter_video"), QStringLiteral("Videos"));
    releaseLanguageFile();
    // Only the labels are translated, the patterns are fixed. Two semicolons are the separator
    // that Qt's file dialogs expect between filters.
    return QStringList{all + QStringLiteral(" (*)"),
                       pics + QStringLiteral(" (*.jpg *.jpeg *.jpe *.bmp *.tga *.gif *.pcx *.tif)"),
                       sound + QStringLiteral(" (*.mp3 *.wav)"),
                       video + QStringLiteral(" (*.mpeg *.mpg *.avi *.mkv *.ts)")}
        .join(QStringLiteral(";;"));
}

void AttachmentPane::addAttachmentsCommand()
{
    // A copy, which m_ensureStored may fill in with the entry it has just stored. Without that
    // hook the entry on show is used if it is valid.
    EntryRef entry = m_entry;
    const bool stored = m_ensureStored ? m_ensureStored(&entry) : entry.isValid();
    if (!stored || !entry.isValid()) {
        ui::Prompt::information(this, msg(MSG_ADDNOTADDED));
        return;
    }
    const QStringList files
        = ui::Prompt::openFiles(this, QString(), recallFolder(m_userdir, kAddDirKey), fileFilter());
    if (files.isEmpty())
        return;
    (void)rememberFolder(m_userdir, QFileInfo(files.first()).absolutePath() + QLatin1Char('/'),
                         kAddDirKey);
    addAttachments(entry, files);
}

// folder must end in a slash, and the result keeps the order of files. With a.txt already attached
// and b.txt new, answering No for a.txt returns only b.txt. Names asked about and declined are
// remembered, so two sources of the same name bring one question, whose answer holds for both.
QStringList AttachmentPane::confirmReplacements(const QStringList &files, const QString &folder)
{
    QStringList kept;
    QStringList asked;
    QStringList declined;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString target = folder + name;
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            continue; // already this entry's attachment
        if (declined.contains(name))
            continue;
        if (QFileInfo::exists(target) && !asked.contains(name)) {
            asked.append(name);
            const QString question
                = translate(kSection, QStringLiteral("msg_replace"),
                            QStringLiteral(
                                "The entry already has an attachment named \"%1\". Replace it?"))
                      .arg(name);
            releaseLanguageFile();
            // Anything but Yes keeps the old file.
            if (ui::Prompt::question(this, question) != QMessageBox::Yes) {
                declined.append(name);
                continue;
            }
        }
        kept.append(file);
    }
    return kept;
}

bool AttachmentPane::addAttachments(const EntryRef &entry, const QStringList &files)
{
    const QString folder = attachmentFolder(m_userdir, entry.day, entry.entry);
    // The questions come before the lock is taken, so the account is not held locked while the
    // user thinks.
    const QStringList sources = confirmReplacements(files, folder);
    if (sources.isEmpty())
        return false;
    AccountWriteLock lock(m_userdir);
    QString error;
    if (!lock.acquire(&error)) {
        ui::Prompt::error(this, error);
        return false;
    }
    emit statusMessage(msg(MSG_ADDINGATTACHEMENT), 0);
    (void)makePrivatePath(folder); // the copy reports a folder it cannot make
    const bool ok = Twaitcopy1::runCopy(
        window(), sources, attachmentTargets(folder, sources), QString(), m_picdir,
        [this](int percent) { emit statusMessage(msg(MSG_ADDINGATTACHEMENT), percent); },
        m_userdir);
    if (ok) {
        // Show the entry's list again with the first new file selected.
        showEntry(entry.day, entry.entry, 0);
        // The list is in file-system order, so the new file has to be looked up by name. Selecting
        // it runs listChanged through the signal, which is no longer blocked.
        const int index = ComboBox1->findText(QFileInfo(sources.first()).fileName());
        if (index >= 0)
            ComboBox1->setCurrentIndex(index);
        emit attachmentsChanged();
    } else if (m_entry.isValid()) {
        // A copy that failed halfway may already have replaced files, so the entry on show is read
        // again, with the selection kept where possible.
        showEntry(m_entry.day, m_entry.entry, ComboBox1->currentIndex());
    }
    emit statusMessage(ok ? msg(MSG_ATTACHEMENTADDED) : msg(MSG_ADDNOTADDED), ok ? 100 : -1);
    return ok;
}

void AttachmentPane::deleteAttachmentCommand()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || ui::Prompt::question(this, msg(MSG_DELETEADD)) != QMessageBox::Yes)
        return;
    AccountWriteLock lock(m_userdir);
    QString error;
    if (!lock.acquire(&error)) {
        ui::Prompt::error(this, error);
        return;
    }
    // A file that cannot be deleted still leaves the list.
    QFile::remove(addpic->toolTip().isEmpty() ? selectedPath() : addpic->toolTip());
    {
        // Removing an item can move the selection and would run listChanged halfway through;
        // blocked, the change is announced once, below.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->removeItem(index);
        // The next file moves up into the gap: removing index 1 of 3 selects 1 again, removing
        // index 2 selects 1, and removing the only file gives -1, no selection.
        ComboBox1->setCurrentIndex(qMin(index, ComboBox1->count() - 1));
    }
    // listChanged does not touch the picture when the path is empty, so the deleted file's preview
    // and tooltip are removed here.
    if (ComboBox1->count() == 0) {
        addpic->clear();
        addpic->setToolTip(QString());
    }
    listChanged();
    emit attachmentsChanged();
}

void AttachmentPane::openSelectedAttachment()
{
    const QString path = selectedPath();
    // The file may have gone since the list was read.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (isExecutableAttachment(path)) {
        // Never start a program from the diary: show where it lies instead.
        ui::Prompt::information(
            this, translate(kSection, QStringLiteral("msg_notstarted"),
                            QStringLiteral("\"%1\" is a program or script and is not started. "
                                           "Its folder is shown instead."))
                      .arg(QFileInfo(path).fileName()));
        releaseLanguageFile();
        ui::Prompt::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        return;
    }
    ui::Prompt::openUrl(QUrl::fromLocalFile(path));
}

// The pane is a child of the host's window and the context object of the connections made here, so
// they end when it is deleted. The lambdas hold host and document by reference, so both must
// outlive the pane, and the "attach" command must not run after the pane is gone.
AttachmentPane *installAttachmentPane(DiaryHost &host)
{
    DiaryDocument &document = host.document();
    auto *pane = new AttachmentPane(host.hostWindow());
    pane->setObjectName(QStringLiteral("attachmentPane"));
    host.setSidePage(DiaryHost::PageAttachments, pane);
    host.setCommandHandler(QStringLiteral("attach"), [pane] { pane->addAttachmentsCommand(); });
    // If the current entry is not stored, false stops the adding before any file is chosen. Day
    // and number are read only after the save.
    pane->setEnsureStoredEntry([&host, &document](AttachmentPane::EntryRef *ref) {
        if (!host.storeCurrentEntryAsking())
            return false;
        ref->day = document.openeddiary().openeddate;
        ref->entry = document.openeddiary().entry;
        return true;
    });
    QObject::connect(pane, &AttachmentPane::statusMessage, pane,
                     [&host](const QString &text, int percent) { host.showStatus(text, percent); });
    QObject::connect(&document, &DiaryDocument::userLoggedIn, pane, [&document, pane] {
        pane->setFolders(document.dirs().userdir, document.dirs().picdir);
    });
    QObject::connect(&document, &DiaryDocument::entryCleared, pane, &AttachmentPane::clear);
    // The next user must find nothing of this one's files, nor add to their folder.
    QObject::connect(&document, &DiaryDocument::loggingOff, pane, [&document, pane] {
        pane->clear();
        pane->setFolders(QString(), document.dirs().picdir);
    });
    // addindex is passed on as selectIndex, so a value outside the list selects the first file.
    QObject::connect(&document, &DiaryDocument::entryOpened, pane,
                     [pane](const QDate &day, int entry, int addindex) {
                         pane->showEntry(day, entry, addindex);
                     });
    // Hands the selected index to the document just before a save, while the list still shows it;
    // -1 stands for no selection.
    QObject::connect(&document, &DiaryDocument::aboutToSave, pane,
                     [&document, pane] { document.setSelectedAttachment(pane->selectedIndex()); });
    return pane;
}

} // namespace lrvzq
