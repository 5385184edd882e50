#include "views/ui/ChroniclePart.h"
#include "views/ui/TbusyForm1.h"
#include "views/ui/Toverview1.h"
#include "views/ui/Toverview1DateSelect.h"
#include "views/ui/Toverview1Frame.h"

#include "document/DiaryDocument.h"
#include "lang/Messages.h"
#include "views/Chronicle.h"

#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/views/ChronicleDiary.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

class ChronicleViewTest : public ::testing::Test
{
protected:
    test::ChronicleDiary diary;
    std::unique_ptr<Toverview1> view;

    void open(const ChroniclePeriod &period = {})
    {
        view = std::make_unique<Toverview1>(diary.store, chronicleEntries(diary.store, period),
                                            QString(), nullptr);
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->resize(1001, 720);
        view->show();
    }
    // Waits until every made card has its entry.
    void waitLoaded()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (int p : view->madeCards())
                if (!view->card(p)->isLoaded())
                    return false;
            return true;
        }));
    }
};

TEST_F(ChronicleViewTest, ThreeCardsOfMayInDayAndNumberOrder)
{
    diary.add(QDate(2013, 5, 3), "Third, first", "text 3/0");
    diary.add(QDate(2013, 5, 3), "Third, second", "text 3/1");
    diary.add(QDate(2013, 5, 1), "First", "text 1/0");
    open();
    waitLoaded();
    ASSERT_EQ(view->cardCount(), 3);
    const struct
    {
        const char *day, *number, *title, *text;
    } expected[] = {{"1", "1", "First", "text 1/0"},
                    {"3", "1", "Third, first", "text 3/0"},
                    {"3", "2", "Third, second", "text 3/1"}};
    for (int k = 0; k < 3; ++k) {
        Toverview1Frame *card = view->card(k);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->objectName(), QStringLiteral("frame%1").arg(k));
        EXPECT_EQ(card->y(), k * (225 + 15) + 15);
        EXPECT_EQ(card->Label1->text(), expected[k].day);
        EXPECT_EQ(card->Label2->text(), "Mai/13");
        EXPECT_EQ(card->Label3->text(), expected[k].number);
        EXPECT_EQ(card->labelCaption->text(), expected[k].title);
        EXPECT_EQ(card->RtfLabel_21->plainText(), expected[k].text);
        EXPECT_TRUE(card->Label4->text().startsWith(msg(MSG_ENTRY_LASTCHANGE)));
        EXPECT_TRUE(card->Label5->text().startsWith(msg(MSG_ENTRY_CREATED)));
    }
}

TEST_F(ChronicleViewTest, TextLabelTakesTheHeightOfItsText)
{
    diary.add(QDate(2013, 5, 1), "Short", "one line");
    diary.add(QDate(2013, 5, 2), "Long", test::ChronicleDiary::numberedLines(40));
    open();
    waitLoaded();
    RichTextLabel *shortText = view->card(0)->RtfLabel_21;
    RichTextLabel *longText = view->card(1)->RtfLabel_21;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortText->height() > 5; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return longText->height() > 20 * shortText->height(); }));
    EXPECT_GT(longText->height(), 20 * shortText->height());
    EXPECT_GT(longText->height(), view->card(1)->ScrollBox1->viewport()->height()); // scrolls
}

// Below its drawn top, a card's text is laid out and painted by the card itself when the user
// scrolls the card's own box.
TEST_F(ChronicleViewTest, CardTextScrolledPastItsTopIsPainted)
{
    diary.add(QDate(2013, 5, 2), "Long", test::ChronicleDiary::numberedLines(40));
    open();
    waitLoaded();
    Toverview1Frame *card = view->card(0);
    QScrollBar *inner = card->ScrollBox1->verticalScrollBar();
    ASSERT_GT(inner->maximum(), 0);
    inner->setValue(inner->maximum());
    RichTextLabel *text = card->RtfLabel_21;
    const int visibleTop = inner->value();
    ASSERT_GE(visibleTop, Toverview1Frame::TextBoxHeight); // wholly below the drawn top
    const QImage bottom
        = text->grab(QRect(0, visibleTop, text->width(), text->height() - visibleTop)).toImage();
    const QColor ink = text->palette().color(QPalette::Text);
    int inked = 0;
    for (int y = 0; y < bottom.height(); ++y)
        for (int x = 0; x < bottom.width(); ++x)
            if (qAbs(QColor(bottom.pixel(x, y)).lightness() - ink.lightness()) < 60)
                ++inked;
    EXPECT_GT(inked, 50);
}

// A long period shows its first cards at once and lists the rest while the window is open.
TEST_F(ChronicleViewTest, LongPeriodListsTheRestWhileShown)
{
    for (int i = 0; i < 50; ++i)
        diary.add(QDate(2013, 1, 1).addDays(i), QStringLiteral("Day %1").arg(i), "text");
    view.reset(showChronicle(nullptr, diary.store, QString(), QDate(), QDate()));
    ASSERT_TRUE(view);
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isListed(); }));
    ASSERT_EQ(view->cardCount(), 50);
    QScrollBar *bar = view->scrollBox()->verticalScrollBar();
    bar->setValue(bar->maximum());
    waitLoaded();
    ASSERT_TRUE(view->card(49));
    EXPECT_EQ(view->card(49)->labelCaption->text(), "Day 49");
    EXPECT_EQ(view->card(49)->y(), 49 * Toverview1::SlotHeight + 15);
    EXPECT_EQ(view->card(48)->labelCaption->text(), "Day 48");
}

TEST_F(ChronicleViewTest, InformationBoxShowsOnlyKnownTimes)
{
    diary.add(QDate(2013, 5, 1), "Known", "has times");
    diary.addWithoutTimes(QDate(2013, 5, 2), "{\\rtf1 old entry}");
    open();
    waitLoaded();
    QLabel *known[] = {view->card(0)->Label4, view->card(0)->Label5};
    QLabel *unknown[] = {view->card(1)->Label4, view->card(1)->Label5};
    for (QLabel *l : known) {
        EXPECT_EQ(l->property("tag").toInt(), 1);
        EXPECT_TRUE(l->isVisible());
    }
    for (QLabel *l : unknown) {
        EXPECT_EQ(l->property("tag").toInt(), 2);
        EXPECT_FALSE(l->isVisible());
    }
    EXPECT_EQ(view->card(1)->RtfLabel_21->plainText(), "old entry");

    view->infoBox()->click();
    for (QLabel *l : known)
        EXPECT_FALSE(l->isVisible());
    view->infoBox()->click();
    for (QLabel *l : known)
        EXPECT_TRUE(l->isVisible());
    for (QLabel *l : unknown)
        EXPECT_FALSE(l->isVisible()); // tag 2 stays hidden
}

TEST_F(ChronicleViewTest, CardThatCannotLoadShowsNothingOfAnother)
{
    diary.add(QDate(2013, 5, 1), "Before", "text before");
    diary.addWithOtherPassword(QDate(2013, 5, 2), "other password");
    diary.add(QDate(2013, 5, 3), "Damaged", "damaged text");
    diary.add(QDate(2013, 5, 4), "After", "text after");
    // A changed body fails its digests.
    QFile body(diary.store.bodyPath(QDate(2013, 5, 3), 0));
    ASSERT_TRUE(body.open(QIODevice::ReadWrite));
    QByteArray bytes = body.readAll();
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
    body.seek(0);
    body.write(bytes);
    body.close();

    open();
    waitLoaded();
    for (int k : {1, 2}) {
        Toverview1Frame *card = view->card(k);
        EXPECT_TRUE(card->RtfLabel_21->plainText().isEmpty()) << k;
        EXPECT_TRUE(card->labelCaption->text().isEmpty()) << k;
        EXPECT_FALSE(card->Label4->isVisible()) << k;
        EXPECT_FALSE(card->Label5->isVisible()) << k;
        EXPECT_EQ(card->Label4->property("tag").toInt(), 2) << k;
    }
    EXPECT_EQ(view->card(0)->labelCaption->text(), "Before");
    EXPECT_EQ(view->card(3)->RtfLabel_21->plainText(), "text after");
    EXPECT_TRUE(test::PromptLog::messages().isEmpty()); // nothing was asked
}

TEST_F(ChronicleViewTest, MakesCardsOnlyAroundTheView)
{
    for (int i = 0; i < 60; ++i)
        diary.add(QDate(2013, 1, 1).addDays(i), QStringLiteral("Day %1").arg(i), "text");
    diary.addWithOtherPassword(QDate(2013, 1, 1).addDays(60), "another password");
    open();
    waitLoaded();
    const int firstScreen = int(view->madeCards().size());
    EXPECT_LE(firstScreen, 720 / Toverview1::SlotHeight + 2 + Toverview1::Margin);
    EXPECT_FALSE(view->card(59));

    QScrollBar *bar = view->scrollBox()->verticalScrollBar();
    bar->setValue(bar->maximum());
    waitLoaded();
    ASSERT_TRUE(view->card(59));
    EXPECT_EQ(view->card(59)->labelCaption->text(), "Day 59");
    // Cards are reused: the last one had another entry's text before and shows nothing of it.
    Toverview1Frame *last = view->card(60);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->RtfLabel_21->plainText().isEmpty());
    EXPECT_TRUE(last->labelCaption->text().isEmpty());
    EXPECT_FALSE(last->Label4->isVisible());
    EXPECT_EQ(last->Label3->text(), "1");
    EXPECT_FALSE(view->card(0)); // released
    EXPECT_LE(view->madeCards().size(), firstScreen + 2 * Toverview1::Margin);

    bar->setValue(0);
    waitLoaded();
    EXPECT_EQ(view->card(0)->labelCaption->text(), "Day 0"); // made and loaded again
}

TEST_F(ChronicleViewTest, EmptyPeriodTellsTheUserAndShowsNoWindow)
{
    diary.add(QDate(2013, 5, 1), "May", "text");
    QWidget main;
    EXPECT_EQ(showChronicle(&main, diary.store, QString(), QDate(2013, 4, 30), QDate(2013, 4, 1)),
              nullptr);
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_ENTRY_NOENTRYINTIME)});
    EXPECT_TRUE(main.findChildren<Toverview1 *>().isEmpty());
    EXPECT_TRUE(main.findChildren<TbusyForm1 *>().isEmpty());

    QPointer<Toverview1> shown
        = showChronicle(&main, diary.store, QString(), QDate(2013, 5, 31), QDate(2013, 5, 1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->cardCount(), 1);
    shown->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
}

TEST(ChroniclePartTest, RibbonButtonWithItsPeriodsAndThePeriodDialog)
{
    test::ChronicleDiary diary;
    diary.add(QDate::currentDate(), "Today", "written today");
    diary.add(QDate::currentDate().addDays(-30), "Earlier", "older");
    QWidget window;
    DiaryDocument document;
    QList<ChronicleCommand> run;
    QAction *list = newChronicleAction(&window, [&](ChronicleCommand c) { run << c; });
    QToolButton button(&window); // as the ribbon makes its buttons
    button.setDefaultAction(list);
    EXPECT_EQ(button.text(), "List entries");
    EXPECT_EQ(button.popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_TRUE(list->menu()); // the button opens its default action's menu
    QStringList items;
    for (QAction *a : list->menu()->actions()) {
        items << a->text();
        a->trigger();
    }
    EXPECT_EQ(items, (QStringList{"All entries", "Entries of the last 7 days",
                                  "Entries of this month", "Selected entries"}));
    list->trigger();
    EXPECT_EQ(run, (QList<ChronicleCommand>{ChronicleCommand::All, ChronicleCommand::LastSevenDays,
                                            ChronicleCommand::ThisMonth, ChronicleCommand::Selected,
                                            ChronicleCommand::All}));

    EXPECT_FALSE(runChronicleCommand(&window, document, ChronicleCommand::All,
                                     QDate::currentDate())); // nobody logged in
    document.logIn(diary.user);
    std::unique_ptr<Toverview1> week(runChronicleCommand(
        &window, document, ChronicleCommand::LastSevenDays, QDate::currentDate()));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->cardCount(), 1);

    test::ModalDriver driver;
    driver.expect("Toverview1DateSelect", [](QWidget *w) {
        auto *dialog = static_cast<Toverview1DateSelect *>(w);
        EXPECT_EQ(dialog->startDate(), QDate::currentDate()); // both start at today
        EXPECT_EQ(dialog->endDate(), QDate::currentDate());
        dialog->MonthCalendar1->setSelectedDate(QDate::currentDate().addDays(-40));
        dialog->nextButton->click();
    });
    std::unique_ptr<Toverview1> chosen(
        runChronicleCommand(&window, document, ChronicleCommand::Selected, QDate::currentDate()));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->cardCount(), 2);
}

} // namespace
} // namespace lrvzq
