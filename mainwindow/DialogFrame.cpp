/*
 * Provides the common layout of modal dialogs, a stretched background picture and a replaceable
 * help handler. The DialogFrame constructor builds headings, an empty body and the button row; a
 * derived dialog then fills body() and calls setHeadings, without which the headings stay blank.
 * Cancel and Help are connected here, while Next is left for the dialog to connect.
 */
#include "mainwindow/DialogFrame.h"

#include "lang/Translate.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
// A static inside a function is created at first use, so the handler can be set or called at any
// point of program start. The reference lets setDialogHelpHandler replace it in place.
DialogHelpHandler &helpHandler()
{
    static DialogHelpHandler handler;
    return handler;
}
} // namespace

void paintDialogBackground(QWidget *dialog, const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QPixmap picture(path);
    if (picture.isNull())
        return;
    QPalette palette = dialog->palette();
    // The picture is scaled once, to the size the dialog has now and without keeping its
    // proportions: 300 x 375 becomes 600 x 375. Callers must therefore set the size first, as the
    // constructor below does.
    palette.setBrush(QPalette::Window, QBrush(picture.scaled(dialog->size())));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

void setDialogHelpHandler(DialogHelpHandler handler)
{
    helpHandler() = std::move(handler);
}

void showDialogHelp(QWidget *anchor, int topic)
{
    if (helpHandler())
        helpHandler()(anchor, topic);
}

DialogFrame::DialogFrame(QWidget *parent, const QString &section, const QString &picdir,
                         const QString &background, int helpTopic, const QString &nextKey,
                         const QString &nextDefault)
    : QDialog(parent)
    , m_section(section)
{
    setModal(true);
    resize(600, 375);
    auto *outer = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    QFont big = m_caption->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_caption->setFont(big);
    m_subcaption = new QLabel(this);
    m_subcaption->setObjectName(QStringLiteral("subcaption"));
    m_subcaption->setWordWrap(true);
    outer->addWidget(m_caption);
    outer->addWidget(m_subcaption);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);

    auto *buttons = new QHBoxLayout;
    m_help = new QPushButton(text(QStringLiteral("button_help"), QStringLiteral("Help")), this);
    m_help->setObjectName(QStringLiteral("HelpButton"));
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then
    // take the Enter key. With this off for Help and Cancel, Enter goes to Next.
    m_help->setAutoDefault(false);
    m_cancel
        = new QPushButton(text(QStringLiteral("button_cancel"), QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("CloseButton"));
    m_cancel->setAutoDefault(false);
    m_next = new QPushButton(text(nextKey, nextDefault), this);
    m_next->setObjectName(QStringLiteral("GoOn"));
    m_next->setDefault(true);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_next);
    outer->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this,
            [this, helpTopic] { showDialogHelp(m_help, helpTopic); });
    // The two parts are joined as they are, so picdir must end with a separator. An empty picdir
    // means no picture.
    if (!picdir.isEmpty())
        paintDialogBackground(this, picdir + background);
}

QString DialogFrame::text(const QString &key, const QString &englishDefault) const
{
    return translate(m_section, key, englishDefault);
}

// The one caption text serves both the window title and the large heading; the arguments are used
// as the English defaults of the lookup.
void DialogFrame::setHeadings(const QString &captionDefault, const QString &subcaptionDefault)
{
    const QString caption = text(QStringLiteral("caption"), captionDefault);
    setWindowTitle(caption);
    m_caption->setText(caption);
    m_subcaption->setText(text(QStringLiteral("subcaption"), subcaptionDefault));
}

} // namespace lrvzq
