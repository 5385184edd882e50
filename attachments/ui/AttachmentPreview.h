#pragma once

#include <QIcon>
#include <QString>

class QComboBox;
class QLabel;

namespace lrvzq {

enum class PreviewKind { Missing, Picture, Icon };

// The desktop's icon for a file's type (from the icon theme through its MIME type), or the
// style's generic file icon where the desktop offers none.
QIcon attachmentTypeIcon(const QString &path);

// Shows an attachment in the preview: picdir + "noadd.png" when the file is gone, the picture
// itself for picture files, else the icon of its type. A picture that fits is shown centred at
// its own size, a larger one scaled down proportionally. Returns what was shown.
PreviewKind showAttachmentPreview(const QString &path, QLabel *addpic, const QString &picdir);

// Empties the list and the preview and clears the preview's hint.
void clearAttachmentPane(QComboBox *list, QLabel *addpic);

} // namespace lrvzq
