/*
 * Holds two small information windows: one shows the facts of a diary entry, the other shows
 * versions and links about the program. TentryInfo1 keeps its labels and fields in two parallel
 * arrays; loadLang writes the labels and showInfo the values, so each can run without the other.
 * Tabout is built completely in its constructor and from then on only reacts to clicks, opening
 * web pages or local files through ui::Prompt.
 */
#include "mainwindow/InfoWindows.h"

#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "mainwindow/DialogFrame.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lrvzq {

// Date and time follow the interface language's locale rather than the default one. An invalid
// time, as in an entry never saved, returns the fallback unchanged.
QString entryTimeText(const QDateTime &when, const QString &fallback)
{
    if (!when.isValid())
        return fallback;
    const QLocale locale = interfaceLocale();
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
           + locale.toString(when.time(), QLocale::ShortFormat);
}

TentryInfo1::TentryInfo1(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("TentryInfo1"));
    auto *form = new QFormLayout(this);
    // The position in this list is the index used everywhere else: 0 version, 1 last saved, 2
    // created, 3 comment. loadLang, showInfo and the field getters in the header rely on it, so a
    // new order must be carried through all of them.
    const char *names[4] = {"version", "lastsaved", "created", "comment"};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QStringLiteral("label_") + QLatin1String(names[i]));
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QStringLiteral("field_") + QLatin1String(names[i]));
        m_fields[i]->setReadOnly(true);
        form->addRow(m_labels[i], m_fields[i]);
    }
    resize(360, 150);
    loadLang();
}

// Can be called again after a language change. It touches only the title and labels: dates and
// fallback texts already in the fields keep the old language until the next showInfo.
void TentryInfo1::loadLang()
{
    const QString section = QStringLiteral("dialog_entryInfo");
    setWindowTitle(translate(section, QStringLiteral("caption"),
                             QStringLiteral("Information about this entry")));
    m_labels[0]->setText(
        translate(section, QStringLiteral("label_version"), QStringLiteral("Version")));
    m_labels[1]->setText(
        translate(section, QStringLiteral("label_lastsaved"), QStringLiteral("Last saved")));
    m_labels[2]->setText(
        translate(section, QStringLiteral("label_created"), QStringLiteral("Entry created")));
    m_labels[3]->setText(
        translate(section, QStringLiteral("label_comment"), QStringLiteral("Comment")));
    releaseLanguageFile();
}

void TentryInfo1::showInfo(const diaryInfo &info)
{
    m_fields[0]->setText(info.filever_str);
    // The two times have different fallbacks, because a missing save time means the entry is not
    // saved yet, while a missing creation time is merely unknown.
    m_fields[1]->setText(entryTimeText(info.lastSaved, msg(MSG_COMMENT_NOTSAVED)));
    m_fields[2]->setText(entryTimeText(info.createDateTime, msg(MSG_COMMENT_UNKNOWN)));
    m_fields[3]->setText(info.filecomment);
}

// Reports the hiding however it came about, including the user closing the window, so that an
// owner can keep a menu item or button in step.
void TentryInfo1::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

// ---------------------------------------------------------------------------------------------

namespace {
// A flat push button dressed as a link, which keeps keyboard focus and the clicked signal.
// palette(link) takes the colour from the current palette instead of fixing one. The parent owns
// the button.
QPushButton *linkButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("text-align:left; color:palette(link); text-decoration:underline;"));
    return button;
}

void openLocalFile(const QString &path)
{
    (void)ui::Prompt::openUrl(QUrl::fromLocalFile(path));
}
} // namespace

// curdir must end with a separator, since "pics/" and "help/" are appended directly: "/app/" gives
// "/app/pics/".
Tabout::Tabout(QWidget *parent, const QString &curdir, const QString &versionText,
               const QString &apiVersionText, const Links &links)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tabout"));
    const QString section = QStringLiteral("about");
    // Captures the local section by reference, so this helper may be used only inside the
    // constructor and not in the click handlers.
    auto t = [&section](const char *key, const char *english) {
        return translate(section, QLatin1String(key), QLatin1String(english));
    };
    setWindowTitle(t("caption", "About..."));
    resize(600, 375);
    // Must follow resize, because the background is scaled to the size the dialog has at this
    // moment.
    paintDialogBackground(this, curdir + QStringLiteral("pics/") + pics::kDialogB);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(t("label_subcaption", "About...Lorvenda ZQ"), this);
    heading->setObjectName(QStringLiteral("label_subcaption"));
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    auto *version = linkButton(this, "string_version",
                               t("string_version", "Version:") + QLatin1Char(' ') + versionText);
    auto *api = linkButton(this, "string_apiversion",
                           t("string_apiversion", "API:") + QLatin1Char(' ') + apiVersionText);
    m_updates = linkButton(this, "label_updates", t("label_updates", "Check for updates..."));
    auto *licences
        = linkButton(this, "label_morelicences", t("label_morelicences", "3rd party licences"));
    auto *thanks = linkButton(this, "label_thanksto", t("label_thanksto", "Thanks to..."));
    auto *website = linkButton(this, "label_website", t("label_website", "Visit website"));
    auto *licence = linkButton(this, "label_licence", t("label_licence", "Show Licence-Agreement"));
    // The order of this list is the order of the links from top to bottom.
    for (QWidget *w : {static_cast<QWidget *>(version), static_cast<QWidget *>(api),
                       static_cast<QWidget *>(m_updates), static_cast<QWidget *>(licences),
                       static_cast<QWidget *>(thanks), static_cast<QWidget *>(website),
                       static_cast<QWidget *>(licence)})
        layout->addWidget(w);
    layout->addStretch();
    auto *ok = new QPushButton(t("button_ok", "OK"), this);
    ok->setObjectName(QStringLiteral("button_ok"));
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    releaseLanguageFile();

    // An empty address turns the click into a no-op, so a caller can leave out a link without
    // removing its button.
    const auto openWeb = [](const QString &address) {
        if (!address.isEmpty())
            (void)ui::Prompt::openUrl(QUrl(address));
    };
    // Capturing by value copies the Links object behind the reference, so the handlers still work
    // after the caller's object is gone. The version and API links open the same page.
    connect(version, &QPushButton::clicked, this, [=] { openWeb(links.versionPage); });
    connect(api, &QPushButton::clicked, this, [=] { openWeb(links.versionPage); });
    connect(website, &QPushButton::clicked, this, [=] { openWeb(links.website); });
    connect(licence, &QPushButton::clicked, this, [=] { openWeb(links.licence); });
    connect(licences, &QPushButton::clicked, this,
            [curdir] { openLocalFile(curdir + QStringLiteral("help/licences.txt")); });
    connect(thanks, &QPushButton::clicked, this,
            [curdir] { openLocalFile(curdir + QStringLiteral("help/Danksagung.pdf")); });
    connect(m_updates, &QPushButton::clicked, this, [this] {
        // The signal goes out before the dialog closes. The result is Accepted, just as with OK,
        // so only the signal tells a caller that an update was asked for.
        emit updateRequested();
        accept();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace lrvzq
