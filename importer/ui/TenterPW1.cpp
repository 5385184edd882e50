/*
 * Builds a modal password prompt for one day and turns its outcome into an optional password.
 * Callers go through the static ask(), which creates the dialog on the stack, runs it and reads
 * the field while the dialog still exists. Accepting gives the typed text, and any other way of
 * closing gives a notice and nullopt.
 */
#include "importer/ui/TenterPW1.h"

#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq::legacy {

TenterPW1::TenterPW1(const QString &picture, const QString &dayName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TenterPW1"));
    setWindowTitle(translate("importerlrvzq_enterPassword", "caption", "Enter your password"));
    auto *layout = new QVBoxLayout(this);
    // A picture that is missing or cannot be read gives a null pixmap; the dialog then simply
    // starts with the caption.
    const QPixmap pixmap(picture);
    if (!pixmap.isNull()) {
        auto *image = new QLabel(this);
        image->setPixmap(pixmap.scaledToWidth(420, Qt::SmoothTransformation));
        layout->addWidget(image);
    }
    // The label shows rich text, so both parts are escaped: a day name with "<" appears as typed.
    // Passing both strings to one arg() call fills them in a single pass, so a "%2" inside the
    // translated text is not taken for the day's place.
    auto *sub = new QLabel(
        QStringLiteral("<b>%1</b> %2")
            .arg(translate("importerlrvzq_enterPassword", "subcaption", "Enter your password...")
                     .toHtmlEscaped(),
                 dayName.toHtmlEscaped()),
        this);
    layout->addWidget(sub);
    auto *box = new QGroupBox(
        translate("importerlrvzq_enterPassword", "box_attention", "Attention!"), this);
    auto *boxLayout = new QVBoxLayout(box);
    auto *desc = new QLabel(translate("importerlrvzq_enterPassword", "label_desc",
                                      "This entry was saved with another username. To confirm "
                                      "that you are allowed to view this entry please enter the "
                                      "password of the user that created this entry."),
                            box);
    desc->setWordWrap(true);
    boxLayout->addWidget(desc);
    layout->addWidget(box);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setPlaceholderText(
        translate("importerlrvzq_enterPassword", "box_password", "Password"));
    layout->addWidget(m_edit);

    auto *buttons = new QDialogButtonBox(this);
    auto *help = buttons->addButton(translate("importerlrvzq_enterPassword", "button_help", "Help"),
                                    QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("button_help"));
    auto *cancel
        = buttons->addButton(translate("importerlrvzq_enterPassword", "button_cancel", "Cancel"),
                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("button_cancel"));
    auto *import = buttons->addButton(
        translate("importerlrvzq_enterPassword", "button_import", "Import entry"),
        QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("button_import"));
    import->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [help] { showHelpTopic(help, 16); });
    releaseLanguageFile();
}

// Hands out a copy and leaves the field filled; ask() clears the field itself once it has the
// copy.
SecretString TenterPW1::password() const
{
    return SecretString::copyOf(m_edit->text());
}

// Blocks in exec() until the user decides. "Import entry" with an empty field still counts as an
// answer and returns an empty password, not nullopt, so callers must tell the two apart.
std::optional<SecretString> TenterPW1::ask(QWidget *parent, const QString &picture,
                                           const QString &dayName)
{
    TenterPW1 dialog(picture, dayName, parent);
    if (dialog.exec() == QDialog::Accepted) {
        SecretString typed = dialog.password();
        dialog.m_edit->clear();
        return typed;
    }
    // Reached by Cancel, Escape and the window's close button alike, since all of them end exec()
    // with a result other than Accepted.
    ui::Prompt::information(parent, translate("importerlrvzq_enterPassword", "msg_nopw",
                                              "The entry will not be imported because you did "
                                              "not enter a password."));
    releaseLanguageFile();
    return std::nullopt;
}

} // namespace lrvzq::legacy
