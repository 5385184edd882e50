/*
 * Shows the details of one update: the archive's address, size and MD5, and links to its two
 * documents. All text is copied into widgets in the constructor, so the updateinfos passed in need
 * not outlive it. The helper link decides for each address whether it becomes clickable or a dash,
 * and clicks go through ui::Prompt::openUrl.
 */
#include "webupdate/ui/Tinfo1.h"

#include "lang/Translate.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lrvzq::webupdate {

namespace {

// Fixes the language section, so callers give just the key and the English text.
QString t(const char *key, const char *english)
{
    return translate(QStringLiteral("webupdate_info"), QLatin1String(key), QLatin1String(english));
}

// A link that opens url (an https address on the update server) or, without one, plain text.
QLabel *link(QWidget *parent, const char *name, const QString &text, const QString &url)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                   | Qt::LinksAccessibleByKeyboard);
    // updateDocumentUrl returns an empty string for a refused name or an endpoint without https;
    // no handler is connected in that case.
    if (url.isEmpty()) {
        label->setText(QStringLiteral("-"));
        return label;
    }
    // Both parts are escaped because they go into markup: an "&" becomes "&amp;", and a quote
    // cannot end the href attribute early.
    label->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
    // QLabel does not open links by itself unless setOpenExternalLinks is on, so this handler does
    // it.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &target) { ui::Prompt::openUrl(QUrl(target)); });
    return label;
}

} // namespace

Tinfo1::Tinfo1(QWidget *parent, const updateinfos &info, const QString &endpoint)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tinfo1"));
    setWindowTitle(t("caption", "Information about the update"));
    auto *fileBox = new QGroupBox(t("box_file", "Update file"), this);
    auto *file = new QFormLayout(fileBox);
    // The archive's address serves as both text and target, so it can be read and copied.
    file->addRow(t("label_url", "URL:"), link(fileBox, "urlLabel", info.dlurl, info.dlurl));
    auto *size = new QLabel(updateSizeText(info.size), fileBox);
    size->setObjectName(QStringLiteral("sizeLabel"));
    file->addRow(t("label_size", "Size:"), size);
    auto *md5 = new QLabel(info.md5, fileBox);
    md5->setObjectName(QStringLiteral("md5Label"));
    // Plain labels do not allow selection by default; this lets the checksum be copied for
    // comparison.
    md5->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file->addRow(t("label_md5", "MD5:"), md5);

    const QString click = t("label_click", "Click here");
    auto *infoBox = new QGroupBox(t("box_info", "Information"), this);
    auto *docs = new QFormLayout(infoBox);
    // The readme and changelog are bare file names in info, so they are turned into addresses
    // here, unlike dlurl, which readSection has already built.
    docs->addRow(t("label_readme", "ReadMe:"),
                 link(infoBox, "readmeLabel", click, updateDocumentUrl(endpoint, info.readme)));
    docs->addRow(t("label_changelog", "Changelog:"),
                 link(infoBox, "historyLabel", click, updateDocumentUrl(endpoint, info.changelog)));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Replaces the standard button's own text, so it follows the program's language entries.
    buttons->button(QDialogButtonBox::Ok)->setText(t("btn_ok", "OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileBox);
    layout->addWidget(infoBox);
    layout->addWidget(buttons);
}

} // namespace lrvzq::webupdate
