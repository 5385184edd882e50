/*
 * Asks for a period with two calendars side by side and leaves the answer in them, to be read
 * through startDate() and endDate() once the dialog was accepted. The protected constructor does
 * all the building from a set of texts; the public one merely delegates to it with the chronicle's
 * own. A derived dialog can pass other texts and keep the same layout and behaviour.
 */
#include "views/ui/Toverview1DateSelect.h"

#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "startup/ShippedPictures.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

// Both calendars start with a valid selection, so pressing Next at once gives today as start and
// as end. The layout is set on the box itself, which makes the calendar fill it.
QCalendarWidget *calendarIn(QGroupBox *box, const char *name)
{
    auto *calendar = new QCalendarWidget(box);
    calendar->setObjectName(QString::fromLatin1(name));
    calendar->setSelectedDate(QDate::currentDate());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(calendar);
    return calendar;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused Help or Cancel
    // would then take over the default role from Next.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Toverview1DateSelect::Toverview1DateSelect(const QString &picdir, QWidget *parent)
    : Toverview1DateSelect(picdir, parent,
                           {"dialog_overview_chronic_dateselection", "Toverview1DateSelect",
                            "Choose period of time", "Choose period of time..."})
{
}

// The pointers in texts are read during construction and not stored, so a temporary holding string
// literals is enough.
Toverview1DateSelect::Toverview1DateSelect(const QString &picdir, QWidget *parent,
                                           const Texts &texts)
    : QDialog(parent)
{
    const QString section = QString::fromLatin1(texts.section);
    const auto text = [&section](const char *key, const char *english) {
        return translate(section, QString::fromLatin1(key), QString::fromUtf8(english));
    };
    setObjectName(QString::fromLatin1(texts.objectName));
    setModal(true);
    setFixedSize(600, 375);
    const QString caption = text("caption", texts.caption);
    setWindowTitle(caption);

    // The picture is stretched to size(), so the fixed size has to be set before this. If it
    // cannot be loaded, the dialog keeps its normal palette.
    const QPixmap background(picdir + pics::kDialogD);
    if (!background.isNull()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(background.scaled(size())));
        setPalette(pal);
        setAutoFillBackground(true);
    }

    auto *heading = new QLabel(caption, this);
    heading->setObjectName(QStringLiteral("caption"));
    QFont big = heading->font();
    // Relative to the current font: 10 points become 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    auto *subheading = new QLabel(text("subcaption", texts.subcaption), this);
    subheading->setObjectName(QStringLiteral("subcaption"));

    auto *startBox = new QGroupBox(text("box_start", "Start date"), this);
    startBox->setObjectName(QStringLiteral("box_start"));
    auto *endBox = new QGroupBox(text("box_end", "End date"), this);
    endBox->setObjectName(QStringLiteral("box_end"));
    MonthCalendar1 = calendarIn(startBox, "MonthCalendar1");
    MonthCalendar2 = calendarIn(endBox, "MonthCalendar2");

    helpButton = button(this, "button_help", text("button_help", "Help"));
    cancelButton = button(this, "button_cancel", text("button_cancel", "Cancel"));
    nextButton = button(this, "button_next", text("button_next", "Next"));
    nextButton->setDefault(true);
    connect(nextButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Help leaves the dialog open with both selections as they are, since it neither accepts nor
    // rejects.
    connect(helpButton, &QPushButton::clicked, this,
            [this] { showHelpTopic(helpButton, HelpTopic); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(subheading);
    auto *calendars = new QHBoxLayout;
    calendars->addWidget(startBox);
    calendars->addWidget(endBox);
    // The stretch of 1 gives the calendars the height left over by the headings and buttons.
    layout->addLayout(calendars, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(nextButton);
    layout->addLayout(buttons);
}

// Each calendar is read by itself, so the two dates come back as picked, in whatever order they
// lie.
QDate Toverview1DateSelect::startDate() const
{
    return MonthCalendar1->selectedDate();
}

QDate Toverview1DateSelect::endDate() const
{
    return MonthCalendar2->selectedDate();
}

} // namespace lrvzq
