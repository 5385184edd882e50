/*
 * Shared building blocks for the account dialogs: background pictures, line edits and buttons, an
 * avatar browser, and windows that show the progress of longer work. The free functions create or
 * adjust widgets and leave them to their Qt parents. The avatar chooser is driven by a list of
 * paths and one index; changes to either end in one refresh that updates the picture and buttons
 * and emits the signal. The two progress windows do no work themselves: their caller pushes values
 * into them. Help requests go through one process-wide handler, which has to be set before they
 * have any effect.
 */
#include "accounts/ui/AccountUi.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq::ui {

namespace {
HelpTopicHandler &helpHandler()
{
    // Built on first use, so it can be set during startup whatever the order of static
    // initialisation. It stays empty until setHelpTopicHandler() runs, and showAccountHelp() then
    // does nothing.
    static HelpTopicHandler handler;
    return handler;
}
} // namespace

void setHelpTopicHandler(HelpTopicHandler handler)
{
    helpHandler() = std::move(handler);
}

void showAccountHelp(QWidget *anchor, int topic)
{
    if (helpHandler())
        helpHandler()(anchor, topic);
}

// For texts shown where Qt does not treat "&" as a mnemonic mark, such as window titles: "Save &&
// close" becomes "Save & close". A single "&" is left as it is.
QString plainText(const QString &section, const QString &key, const QString &englishDefault)
{
    QString text = translate(section, key, englishDefault);
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

namespace {
// Scales the picture to the dialog's real size whenever it changes. Scaling once at construction
// used the default size (640x480) before the layout had sized the dialog, so a 640x240 picture
// was stretched to twice its height and showed only its top half.
class BackgroundPainter : public QObject
{
public:
    BackgroundPainter(QWidget *dialog, const QPixmap &picture)
        : QObject(dialog)
        , m_picture(picture)
    {
        // The dialog is both parent and watched object, so the filter lives exactly as long as it
        // is needed.
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            paintFor(static_cast<QWidget *>(watched));
        // False lets the dialog go on to handle the resize itself; true would swallow the event.
        return false;
    }

private:
    QPixmap m_picture;
    QSize m_painted;

    void paintFor(QWidget *dialog)
    {
        // Never smaller than the picture: a smaller dialog shows its top left part.
        const QSize size = dialog->size().expandedTo(m_picture.size());
        // Skips rescaling when the result would be the same. With a 640x240 picture, a dialog of
        // 600x300 needs 640x300, and narrowing it to 500x300 changes nothing.
        if (size == m_painted || dialog->size().isEmpty())
            return;
        m_painted = size;
        QPalette pal = dialog->palette();
        pal.setBrush(QPalette::Window,
                     QBrush(size == m_picture.size() ? m_picture
                                                     : m_picture.scaled(size, Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation)));
        dialog->setPalette(pal);
    }
};
} // namespace

// Call it once per dialog: each call adds another filter, and Qt runs the one installed first
// last, so the earliest picture would come back on the next resize. The path is plain
// concatenation, so picdir must end with a separator. A picture that does not load leaves the
// dialog unchanged.
void applyBackground(QWidget *dialog, const QString &picdir, const QString &fileName)
{
    const QPixmap picture(picdir + fileName);
    if (picture.isNull())
        return;
    // Until the first resize the picture shows unscaled.
    QPalette pal = dialog->palette();
    pal.setBrush(QPalette::Window, QBrush(picture));
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
    new BackgroundPainter(dialog, picture);
}

QLineEdit *newPasswordEdit(QWidget *parent, const char *objectName)
{
    QLineEdit *edit = newLineEdit(parent, objectName);
    edit->setEchoMode(QLineEdit::Password);
    // Masked with "*" as the users know it from the Windows versions.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return edit;
}

QLineEdit *newLineEdit(QWidget *parent, const char *objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

QPushButton *newButton(QWidget *parent, const char *objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // In a QDialog push buttons are auto-default, so Enter in a line edit would click one of them.
    // Switching this off leaves Enter to the dialog's own handling.
    button->setAutoDefault(false);
    return button;
}

QPushButton *newLinkButton(QWidget *parent, const char *objectName)
{
    QPushButton *button = newButton(parent, objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #1a5fb4; text-decoration: underline; "
                       "border: none; text-align: left; }"));
    return button;
}

void showPicture(QLabel *label, const QString &path, int size)
{
    const QPixmap picture(path);
    if (picture.isNull()) {
        // Clearing keeps the previous picture from standing in for a path that is empty or cannot
        // be loaded.
        label->clear();
        return;
    }
    // The longer side becomes size: 200x100 with size 96 gives 96x48. Smaller pictures are
    // enlarged.
    label->setPixmap(picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

AvatarChooser::AvatarChooser(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_prev(newButton(this, "buttonAvatarPrev"))
    , m_next(newButton(this, "buttonAvatarNext"))
{
    setObjectName(QStringLiteral("avatarChooser"));
    m_picture->setObjectName(QStringLiteral("avatarPreview"));
    m_picture->setFixedSize(96, 96);
    m_picture->setAlignment(Qt::AlignCenter);
    m_prev->setText(QStringLiteral("<"));
    m_next->setText(QStringLiteral(">"));
    m_prev->setFixedWidth(28);
    m_next->setFixedWidth(28);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_prev);
    layout->addWidget(m_picture);
    layout->addWidget(m_next);
    connect(m_prev, &QPushButton::clicked, this, [this] { setCurrentIndex(m_index - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setCurrentIndex(m_index + 1); });
    showCurrent();
}

// Replaces the whole list, including choices added by addChoice(), so load the folder first. The
// index is -1 exactly when the list is empty, which currentChoice() relies on.
void AvatarChooser::setChoicesFromFolder(const QString &folder)
{
    m_choices.clear();
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        m_choices.append(dir.filePath(f));
    m_index = m_choices.isEmpty() ? -1 : 0;
    showCurrent();
}

void AvatarChooser::addChoice(const QString &path, bool select)
{
    m_choices.append(path);
    // The first choice is selected even without select, to keep the index valid. Otherwise the
    // selection stays, but the refresh is still needed because the next button may become enabled.
    if (select || m_index < 0)
        m_index = int(m_choices.size()) - 1;
    showCurrent();
}

QString AvatarChooser::currentChoice() const
{
    return m_index >= 0 ? m_choices.at(m_index) : QString();
}

void AvatarChooser::setCurrentIndex(int index)
{
    // Stepping past either end is ignored, not wrapped, and choosing the current index again emits
    // no signal.
    if (index < 0 || index >= m_choices.size() || index == m_index)
        return;
    m_index = index;
    showCurrent();
}

void AvatarChooser::showCurrent()
{
    showPicture(m_picture, currentChoice(), 96);
    m_picture->setToolTip(currentChoice());
    m_prev->setEnabled(m_index > 0);
    m_next->setEnabled(m_index >= 0 && m_index + 1 < m_choices.size());
    // Emitted last, so listeners find picture and buttons up to date. With three choices, index 2
    // has the next button disabled, since 2 + 1 is not below 3.
    emit choiceChanged(currentChoice());
}

// Returns an empty string both on cancel and for an unreadable file; only the latter shows an
// error.
QString askForAvatarPicture(QWidget *parent, const QString &filterName)
{
    const QString filter = filterName + QStringLiteral(" (*.png *.bmp *.jpg)");
    const QString path = Prompt::openFile(parent, filterName, QDir::homePath(), filter);
    if (path.isEmpty())
        return {};
    if (QImageReader(path).canRead())
        return path;
    Prompt::error(parent, msg(MSG_ERROR));
    return {};
}

WaitWindow::WaitWindow(QWidget *parent)
    : QDialog(parent)
    , m_bar(new QProgressBar(this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("waitWindow"));
    setWindowTitle(plainText(QStringLiteral("dialog_wait"), QStringLiteral("caption"),
                             QStringLiteral("Please wait...")));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(translate(QStringLiteral("dialog_wait"), QStringLiteral("label_info"),
                                       QStringLiteral("Updating your entries...")),
                             this);
    m_bar->setObjectName(QStringLiteral("progressEntries"));
    m_count->setObjectName(QStringLiteral("labelCount"));
    m_bar->setRange(0, 0); // busy until the first entry is counted
    m_bar->setTextVisible(false);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    layout->addWidget(m_count);
    // Fetched once and kept, so setProgress() needs no translation while the entries are being
    // processed.
    m_countText = translate(QStringLiteral("dialog_wait"), QStringLiteral("label_count"),
                            QStringLiteral("Entry %1 of %2"));
    releaseLanguageFile();
    setMinimumWidth(360);
    setModal(false);
}

void WaitWindow::setProgress(int done, int total)
{
    // The range goes first because QProgressBar ignores values outside it: going from 10 to 20
    // entries, a value of 15 would be dropped. A total of 0 shows the busy state again.
    m_bar->setRange(0, total);
    m_bar->setValue(done);
    m_count->setText(m_countText.arg(done).arg(total));
}

void WaitWindow::closeEvent(QCloseEvent *event)
{
    // The user cannot close the window during the update, and close() from code is refused too, so
    // the owner has to hide or delete it.
    event->ignore();
}

LoginProgressWindow::LoginProgressWindow(const QString &picdir, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("loginProgress"));
    setFixedSize(600, 99);
    applyBackground(this, picdir, pics::kSplash);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(msg(MSG_LOGIN), this);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_bar->setRange(0, 100);
    // Pushes label and bar to the bottom edge, leaving the picture visible above them.
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(m_bar);
}

void LoginProgressWindow::setProgress(int percent)
{
    m_bar->setValue(percent);
    // Paints at once instead of waiting for the event loop, so the bar moves even while the login
    // work keeps this thread busy.
    m_bar->repaint();
}

} // namespace lrvzq::ui
