#include "views/ui/BookViewPart.h"
#include "views/ui/Toverview2.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Messages.h"
#include "richtext/RichTextIo.h"
#include "settings/UserSettings.h"
#include "views/BookDesign.h"
#include "views/BookPages.h"

#include "tests/entries/EntryTestSupport.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

const QString kDesigns = QStringLiteral(LRVZQ_DATA_DIR "dBooks/");
const QDate kMay1(2013, 5, 1);
const QDate kMay3(2013, 5, 3);
const QDate kMay9(2013, 5, 9);

// The window side of the diary as the book view sees it: the editor's text and title.
class BookHost : public test::TestHost
{
public:
    QByteArray editorRtf;
    QString title;
    QList<QAction *> ribbon;

    void addRibbonAction(const QString &, const QString &, const QString &, QAction *a) override
    {
        ribbon.append(a);
    }
    QByteArray currentEntryRtf() override { return editorRtf; }
    QString currentTitle() override { return title; }
};

QString pageText(const QByteArray &rtf)
{
    QTextDocument doc;
    (void)RichText::loadBytes(&doc, rtf);
    return doc.toPlainText();
}

// A text of exactly `pages` pages at the shipped design's page size.
QTextDocument *textOfPages(int pages, const QSize &page)
{
    auto *doc = new QTextDocument;
    QTextCursor c(doc);
    for (int i = 0; paginateEntry(*doc, page).size() < pages; ++i)
        c.insertText(QStringLiteral("Line %1 of a text that goes on and on.\n").arg(i));
    return doc;
}

class BookViewTest : public ::testing::Test
{
protected:
    test::TempWorkdir work;
    LoggedInUser anna = test::makeUser(work, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};
    EntryPrompts refuse{[](QWidget *, PasswordReason, const EntryInfo &) { return false; }};
    BookDesign design
        = loadDesign(findDesignFile(kDesigns, QStringLiteral("RazazEvazoz Izerovu")), 0);

    void SetUp() override
    {
        test::PromptLog::clear();
        test::saveText(store, kMay1, 0, QStringLiteral("first day"), QStringLiteral("One"));
        test::saveText(store, kMay3, 0, QStringLiteral("third day, morning"),
                       QStringLiteral("Morning"));
        test::saveText(store, kMay3, 1, QStringLiteral("third day, evening"),
                       QStringLiteral("Evening"));
        test::saveText(store, kMay9, 0, QStringLiteral("ninth day"), QStringLiteral("Nine"));
    }

    std::unique_ptr<Toverview2> view(const QDate &day, int n)
    {
        auto v = std::make_unique<Toverview2>(store, refuse);
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->loadDesign(design, kDesigns);
        v->setOpenedDate(day);
        v->setOpenedEntryNumber(n);
        return v;
    }
};

// Which of the seven buttons show, in the order next/back page, next/prev entry, next/prev day.
std::vector<bool> shown(const Toverview2 &v)
{
    return {!v.imageNext->isHidden(),      !v.imageBack->isHidden(),
            !v.imageNextEntry->isHidden(), !v.imagePrevEntry->isHidden(),
            !v.imageNextDay->isHidden(),   !v.imagePrevDay->isHidden()};
}

TEST_F(BookViewTest, FivePagesGoInPairsAndTheButtonsFollow)
{
    ASSERT_FALSE(design.name.isEmpty());
    auto v = view(kMay9, 0);
    std::unique_ptr<QTextDocument> text(textOfPages(5, design.leftPage.size()));
    v->paginateEntry(*text, QStringLiteral("Five"), kMay9);
    v->showFirstPages();
    ASSERT_EQ(v->rtfPages().size(), 5);
    const auto pair
        = [&v] { return std::make_pair(v->labelLeft->plainText(), v->labelRight->plainText()); };
    const auto page = [&v](int i) { return pageText(v->rtfPages().at(i)); };

    EXPECT_EQ(pair(), std::make_pair(page(0), page(1)));
    EXPECT_EQ(shown(*v), (std::vector<bool>{true, false, false, false, false, true}));
    v->imageNext->click();
    EXPECT_EQ(pair(), std::make_pair(page(2), page(3)));
    EXPECT_EQ(v->curPageIndex(), 2);
    EXPECT_FALSE(v->imageNext->isHidden());
    EXPECT_FALSE(v->imageBack->isHidden());
    v->imageNext->click();
    EXPECT_EQ(pair(), std::make_pair(page(4), QString()));
    EXPECT_TRUE(v->imageNext->isHidden());
    v->imageBack->click();
    EXPECT_EQ(pair(), std::make_pair(page(2), page(3)));
    EXPECT_FALSE(v->imageNext->isHidden());
    v->imageBack->click();
    EXPECT_EQ(pair(), std::make_pair(page(0), page(1)));
    EXPECT_TRUE(v->imageBack->isHidden());
    EXPECT_EQ(v->labelCaption->text(), QStringLiteral("Five"));
}

TEST_F(BookViewTest, OnePageHidesBothPageButtons)
{
    auto v = view(kMay3, 0);
    QTextDocument text(QStringLiteral("short"));
    v->paginateEntry(text, QString(), kMay3);
    v->showFirstPages();
    EXPECT_EQ(v->rtfPages().size(), 1);
    EXPECT_EQ(v->labelLeft->plainText(), QStringLiteral("short"));
    EXPECT_EQ(v->labelRight->plainText(), QString());
    EXPECT_EQ(shown(*v), (std::vector<bool>{false, false, true, false, true, true}));
}

TEST_F(BookViewTest, EntryAndDayButtonsWalkTheDiary)
{
    auto v = view(kMay3, 0);
    QTextDocument text(QStringLiteral("unsaved"));
    v->paginateEntry(text, QString(), kMay3);
    v->showFirstPages();

    v->imageNextEntry->click();
    EXPECT_EQ(v->openedEntryNumber(), 1);
    EXPECT_EQ(v->labelLeft->plainText(), QStringLiteral("third day, evening"));
    EXPECT_EQ(v->labelCaption->text(), QStringLiteral("Evening"));
    EXPECT_EQ(shown(*v), (std::vector<bool>{false, false, false, true, true, true}));

    // The last entry of the last day: nowhere further to go.
    v->imageNextDay->click();
    EXPECT_EQ(v->openedDate(), kMay9);
    EXPECT_EQ(v->openedEntryNumber(), 0);
    EXPECT_EQ(v->labelLeft->plainText(), QStringLiteral("ninth day"));
    EXPECT_EQ(shown(*v), (std::vector<bool>{false, false, false, false, false, true}));

    v->imagePrevDay->click();
    v->imagePrevDay->click();
    EXPECT_EQ(v->openedDate(), kMay1);
    EXPECT_EQ(v->labelLeft->plainText(), QStringLiteral("first day"));
    EXPECT_EQ(shown(*v), (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(BookViewTest, EntryWhosePasswordIsRefusedShowsNoText)
{
    LoggedInUser bob = anna;
    bob.username = QStringLiteral("bob");
    bob.userpw = QStringLiteral("other");
    test::saveText(EntryStore(bob), kMay9, 1, QStringLiteral("bob's secret"),
                   QStringLiteral("Bob"));
    auto v = view(kMay9, 0);
    QTextDocument text(QStringLiteral("x"));
    v->paginateEntry(text, QString(), kMay9);
    v->showFirstPages();
    v->imageNextEntry->click();
    EXPECT_EQ(v->openedEntryNumber(), 1);
    EXPECT_EQ(v->labelLeft->plainText(), QString());
    EXPECT_EQ(v->labelCaption->text(), QString());
}

class ClassicCommandTest : public BookViewTest
{
protected:
    BookHost host;

    void SetUp() override
    {
        BookViewTest::SetUp();
        host.doc.dirs().dBookDir = kDesigns;
        host.doc.dirs().userdir = anna.userdir;
        host.doc.logIn(anna);
        installBookView(host);
    }
};

TEST_F(ClassicCommandTest, ShowsTheEditorsTextWithTitleInTheChosenDesign)
{
    ASSERT_EQ(host.ribbon.size(), 1);
    QString error;
    ASSERT_TRUE(UserSettings(anna.userdir)
                    .writeText(UserKeys::designName, QStringLiteral("Blue Hour"), &error));
    host.doc.openeddiary().openeddate = kMay3;
    host.doc.openeddiary().entry = 1;
    host.editorRtf = test::rtfBody(QStringLiteral("not saved yet"));
    host.title = QStringLiteral("Typed title");
    Toverview2 *v = showClassicView(host);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->labelLeft->plainText(), QStringLiteral("not saved yet"));
    EXPECT_EQ(v->labelCaption->text(), QStringLiteral("Typed title"));
    const BookDesign blue = loadDesign(findDesignFile(kDesigns, QStringLiteral("Blue Hour")), 0);
    EXPECT_EQ(v->labelLeft->geometry(), blue.leftPage);
    EXPECT_EQ(shown(*v), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_FALSE(v->mask().isEmpty());
    EXPECT_TRUE(test::PromptLog::messages().isEmpty());

    // Logging off closes the view.
    host.doc.logOff();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.window.findChildren<Toverview2 *>().isEmpty());
}

TEST_F(ClassicCommandTest, EmptyEditorOrEmptyDiaryIsRefused)
{
    host.editorRtf = QByteArrayLiteral("{\\rtf1 }");
    EXPECT_EQ(showClassicView(host), nullptr);
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_NOENTRYFOUND2)});

    test::PromptLog::clear();
    for (const QDate &day : {kMay1, kMay3, kMay9})
        QDir(store.dayFolderPath(day)).removeRecursively();
    host.editorRtf = test::rtfBody(QStringLiteral("text"));
    EXPECT_EQ(showClassicView(host), nullptr);
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_NOENTRYFOUND2)});
    EXPECT_TRUE(host.window.findChildren<Toverview2 *>().isEmpty());
}

} // namespace
} // namespace lrvzq
