/*
 * Fills the preview label with one of three things: the shipped placeholder when the path is no
 * file, the picture itself when it can be decoded, or else an icon for the file's type. The icon
 * is looked up in several places in turn, ending with one the style supplies. No state is kept
 * between calls.
 */
#include "attachments/ui/AttachmentPreview.h"

#include "attachments/Attachments.h"
#include "startup/ShippedPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStyle>

namespace lrvzq {

namespace {

constexpr int kLargeIcon = 48;

void showFitted(QLabel *label, const QPixmap &pixmap)
{
    const QSize room = label->contentsRect().size();
    // A 400x300 picture in a 200x200 label is scaled to 200x150. An empty area counts as fitting,
    // since scaling to it would leave nothing to show.
    const bool fits
        = room.isEmpty() || (pixmap.width() <= room.width() && pixmap.height() <= room.height());
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(fits ? pixmap
                          : pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QIcon attachmentTypeIcon(const QString &path)
{
    const QFileInfo info(path);
    QIcon icon = QFileIconProvider().icon(info);
    // An icon object can be non-null and still offer no image, so its sizes are checked too.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return icon;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (!icon.isNull())
        return icon;
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

PreviewKind showAttachmentPreview(const QString &path, QLabel *addpic, const QString &picdir)
{
    if (!addpic)
        return PreviewKind::Missing;
    if (!QFileInfo(path).isFile()) {
        showFitted(addpic, QPixmap(picdir + pics::kNoAttachment));
        return PreviewKind::Missing;
    }
    if (isPictureFile(path)) {
        const QPixmap picture(path);
        // A file taken for a picture that cannot be decoded falls through to its type icon.
        if (!picture.isNull()) {
            showFitted(addpic, picture);
            return PreviewKind::Picture;
        }
    }
    showFitted(addpic, attachmentTypeIcon(path).pixmap(kLargeIcon, kLargeIcon));
    return PreviewKind::Icon;
}

void clearAttachmentPane(QComboBox *list, QLabel *addpic)
{
    if (list)
        list->clear();
    if (addpic) {
        addpic->clear();
        addpic->setToolTip(QString());
    }
}

} // namespace lrvzq
