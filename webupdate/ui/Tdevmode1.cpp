/*
 * Builds a small dialog that shows the MD5 and SHA-512 of a file in read-only fields. The "..."
 * button asks for a path and passes it to showChecksums, which can also be called directly. Both
 * digests come from shared helper functions, and prepareInstaller uses the same SHA-512 helper to
 * check an archive.
 */
#include "webupdate/ui/Tdevmode1.h"

#include "crypto/Digests.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq::webupdate {

namespace {

// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit *readOnlyField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setMinimumWidth(520);
    return field;
}

} // namespace

Tdevmode1::Tdevmode1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tdevmode1"));
    setWindowTitle(translate("webupdate_devmode", "caption", "Calculate checksums"));
    m_path = readOnlyField(this, "Edit1");
    m_md5 = readOnlyField(this, "MD5");
    m_sha512 = readOnlyField(this, "Sha512");
    auto *choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("Button1"));
    auto *close = new QPushButton(translate("webupdate_devmode", "btn_close", "Close"), this);
    close->setObjectName(QStringLiteral("Button2"));
    auto *file = new QHBoxLayout;
    file->addWidget(m_path, 1);
    file->addWidget(choose);
    auto *form = new QFormLayout;
    form->addRow(translate("webupdate_devmode", "label_file", "File:"), file);
    form->addRow(QStringLiteral("MD5"), m_md5);
    form->addRow(QStringLiteral("Sha512"), m_sha512);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog is the context object of this connection, so the captured this is not used after
    // its destruction.
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString filter = translate(
            "webupdate_devmode", "filter",
            "All files (*);;Applications (*.exe *.sh *.deb);;Archives (*.7z *.rar *.zip)");
        const QString path = ui::Prompt::openFile(
            this, translate("webupdate_devmode", "caption", "Calculate checksums"),
            QDir::homePath(), filter);
        // An empty path means no file was chosen, and the fields keep their contents. The result
        // is dropped because showChecksums has already reported a failure.
        if (!path.isEmpty())
            (void)showChecksums(path);
    });
}

bool Tdevmode1::showChecksums(const QString &path)
{
    m_path->setText(path);
    // Clears the old digests before anything can fail, so they never stand beside the path of
    // another file.
    m_md5->clear();
    m_sha512->clear();
    // Opened only to learn whether it can be read; the helpers below take the path, not this
    // handle.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        ui::Prompt::error(
            this, translate("webupdate_devmode", "msg_cannotopen", "The file could not be opened: ")
                      + path);
        return false;
    }
    probe.close();
    m_md5->setText(fileMD5Hex(path));
    m_sha512->setText(fileSHA512Hex(path));
    return true;
}

} // namespace lrvzq::webupdate
