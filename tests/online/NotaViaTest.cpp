/*
 * Pins down how notes become web requests and how the service's answers become notes, counts, ids
 * and results, without sending a request. The parse functions get literal answer texts and report
 * failure by their return value, while notes and counts go into a list of the caller's. The
 * request functions are checked field by field, and the picture name they send obeys the same rule
 * that the name tests cover. Tables of cases feed the parameterized tests, so a new limit or
 * answer form needs just another row.
 */
#include "online/NotaVia.h"

#include <gtest/gtest.h>

using namespace lrvzq;

namespace {

const QDate kDay{2026, 3, 9};

// --- the list's notes line ---

struct ListTextCase
{
    int length;
    // Longest text that is shown whole. The cut length is not tied to it: with 28 here, a text of
    // 29 characters still shrinks to 26 plus the mark.
    int maxWhole;
    bool whole;
};

class NoteListText : public testing::TestWithParam<ListTextCase>
{
};

TEST_P(NoteListText, CutsAfter26CharactersUnlessTheTextFits)
{
    const auto [length, maxWhole, whole] = GetParam();
    QString text;
    // The letters run from a to z and start over, so the text differs at each position within the
    // first 26 and a cut at the wrong place shows up in the comparison.
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    const QString line = noteListText(text, maxWhole);
    if (whole)
        EXPECT_EQ(line, text);
    else
        EXPECT_EQ(line, text.left(26) + "[...]");
}

// After a load a note shows whole up to 26 characters; after its options were opened, up to 28.
INSTANTIATE_TEST_SUITE_P(Lengths, NoteListText,
                         testing::Values(ListTextCase{0, 26, true}, ListTextCase{26, 26, true},
                                         ListTextCase{27, 26, false}, ListTextCase{27, 28, true},
                                         ListTextCase{28, 28, true}, ListTextCase{29, 28, false}));

// --- answers of the service ---

TEST(NotaViaAnswers, NotesOfDayAreReadByPositionUntilOneIsMissing)
{
    const QByteArray answer
        = "<?xml version=\"1.0\"?><response>"
          "<number0><id>7</id><contenttyp>0</contenttyp><content>Milk &amp; bread</content>"
          "<lastupdate>2026-03-09 10:00</lastupdate></number0>"
          "<number1><id>x</id><contenttyp>1</contenttyp><content>ab12.jpg</content></number1>"
          "<number3><id>9</id><contenttyp>0</contenttyp><content>after a gap</content></number3>"
          "</response>";
    QList<NoteInfo> notes;
    ASSERT_TRUE(parseNotesOfDay(answer, kDay, &notes));
    // Reading stops at the missing number2, so number3 is never reached although it is well
    // formed.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0], (NoteInfo{7, kDay, "2026-03-09 10:00", "Milk & bread", 0, true}));
    // An id that is no number becomes -1 and a missing lastupdate becomes empty; neither makes the
    // parse fail.
    EXPECT_EQ(notes[1], (NoteInfo{-1, kDay, "", "ab12.jpg", 1, true}));

    // An answer without notes is a success and empties the list, which still held two notes from
    // the call before.
    ASSERT_TRUE(parseNotesOfDay("<response/>", kDay, &notes));
    EXPECT_TRUE(notes.isEmpty());
    // The service can answer in plain text instead of XML; that has to count as a failure and not
    // as a day without notes.
    EXPECT_FALSE(parseNotesOfDay("unknown usr\n<", kDay, &notes));
    // This answer is well-formed XML, yet a document type declaration alone is enough to refuse
    // it.
    EXPECT_FALSE(parseNotesOfDay("<!DOCTYPE r [<!ENTITY e 'x'>]><response/>", kDay, &notes));
}

TEST(NotaViaAnswers, CountsWithoutDaysKeepThePreviousOnes)
{
    // Starts with two values and ends with three, which shows that a good answer replaces the list
    // instead of filling the old places.
    QList<int> counts{4, 5};
    ASSERT_TRUE(parseNoteCounts("<response><day1><count>2</count></day1><day2><count>0</count>"
                                "</day2><day3><count>1</count></day3></response>",
                                &counts));
    EXPECT_EQ(counts, (QList<int>{2, 0, 1}));
    EXPECT_FALSE(parseNoteCounts("<response></response>", &counts));
    EXPECT_FALSE(parseNoteCounts("unknown usr", &counts));
    // Both failed calls left the list alone, so the caller can go on showing the counts it had.
    EXPECT_EQ(counts, (QList<int>{2, 0, 1}));
}

struct ResultCase
{
    const char *answer;
    int contenttyp;
    bool updated;
    bool deleted;
};

class NoteResults : public testing::TestWithParam<ResultCase>
{
};

TEST_P(NoteResults, PictureNotesAlsoNeedTheirFileResult)
{
    const ResultCase c = GetParam();
    // The answer is printed on failure because the generated case names only carry an index.
    EXPECT_EQ(parseUpdateResult(c.answer, c.contenttyp), c.updated) << c.answer;
    EXPECT_EQ(parseDeleteResult(c.answer, c.contenttyp), c.deleted) << c.answer;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NoteResults,
    testing::Values(
        ResultCase{"<r><info><updatetable>success</updatetable></info></r>", 0, true, false},
        ResultCase{"<r><info><updatetable>success</updatetable></info></r>", 1, false, false},
        ResultCase{"<r><info><updatetable>success</updatetable><fileresult>success</fileresult>"
                   "</info></r>",
                   1, true, false},
        ResultCase{"<r><info><updatetable>failed</updatetable></info></r>", 0, false, false},
        ResultCase{"<r><info><deletedbresult>success</deletedbresult></info></r>", 0, false, true},
        ResultCase{"<r><info><deletedbresult>success</deletedbresult></info></r>", 1, false, false},
        ResultCase{"<r><info><deletedbresult>success</deletedbresult><deletefileresult>success"
                   "</deletefileresult></info></r>",
                   1, false, true},
        ResultCase{"<r><updatetable>success</updatetable><deletedbresult>success</deletedbresult>"
                   "</r>",
                   0, false, false}, // outside "info"
        ResultCase{"", 0, false, false}));

TEST(NotaViaAnswers, CreatedIdComesFromInfo)
{
    EXPECT_EQ(parseCreatedNoteId("<r><info><id>42</id></info></r>"), 42);
    // An id of -1 sent by the service looks the same to the caller as an answer without a usable
    // id.
    EXPECT_EQ(parseCreatedNoteId("<r><info><id>-1</id></info></r>"), -1);
    EXPECT_EQ(parseCreatedNoteId("<r><id>42</id></r>"), -1);
    EXPECT_EQ(parseCreatedNoteId("<r><info><id>abc</id></info></r>"), -1);
    EXPECT_EQ(parseCreatedNoteId("wrong pw"), -1);
}

// --- requests ---

TEST(NotaViaRequests, APictureNoteTravelsAsMultipartWithoutItsLocalPath)
{
    NoteInfo picture{-1,   kDay, {}, "/home/anna/Bilder/Urlaub 2026.jpg", NoteInfo::PictureNote,
                     false};
    const WebRequest create = createNoteRequest(picture, 17);
    EXPECT_EQ(create.task, 4);
    EXPECT_EQ(create.form, WebRequest::MultipartWithFile);
    EXPECT_EQ(create.fileField, "picture");
    // The full path stays in the request for opening the file, but the content field below carries
    // only the plain name: folders and the space are gone.
    EXPECT_EQ(create.filePath, picture.content);
    const WebFields expected{{"day", "9"},  {"month", "3"},      {"year", "2026"},
                             {"KID", "17"}, {"contenttyp", "1"}, {"content", "Urlaub2026.jpg"}};
    EXPECT_EQ(create.fields, expected);

    NoteInfo text{5, kDay, {}, "a=b&c", NoteInfo::TextNote, false};
    const WebRequest update = updateNoteRequest(text, 17);
    EXPECT_EQ(update.task, 5);
    EXPECT_EQ(update.form, WebRequest::FormEncoded);
    // The update sends the fields of a new note and appends the note's id, so content keeps index
    // 5 and noteid comes last.
    EXPECT_EQ(update.fields.last(), (QPair<QString, QString>{"noteid", "5"}));
    // The field holds the raw text; = and & are not escaped at this stage.
    EXPECT_EQ(update.fields.at(5), (QPair<QString, QString>{"content", "a=b&c"}));

    const WebRequest remove = deleteNoteRequest(picture, 17);
    EXPECT_EQ(remove.form, WebRequest::FormEncoded); // always, also for pictures
    EXPECT_EQ(remove.fields.size(), 5);

    const WebRequest download = notePictureRequest("ab.jpg", 17);
    EXPECT_EQ(download.task, 8);
    EXPECT_EQ(download.form, WebRequest::FileDownload);
    EXPECT_EQ(download.fields, (WebFields{{"KID", "17"}, {"filename", "ab.jpg"}}));
}

// --- names and months ---

struct NameCase
{
    const char *from;
    const char *safe;
};

class SafePictureName : public testing::TestWithParam<NameCase>
{
};

TEST_P(SafePictureName, NothingButAPlainBaseNameIsLeft)
{
    EXPECT_EQ(safePictureName(QString::fromUtf8(GetParam().from)),
              QString::fromUtf8(GetParam().safe));
}

// Both kinds of slash end a folder part. From the rest, leading dots, spaces, brackets and
// non-ASCII letters are dropped, while hyphens stay. If nothing is left, as with "a/", the name
// becomes "picture".
INSTANTIATE_TEST_SUITE_P(Names, SafePictureName,
                         testing::Values(NameCase{"3f2a.jpg", "3f2a.jpg"},
                                         NameCase{"../../.bashrc", "bashrc"},
                                         NameCase{"..\\..\\Windows\\x.png", "x.png"},
                                         NameCase{"/home/anna/My Photo (1).JPG", "MyPhoto1.JPG"},
                                         NameCase{"Käse\n.gif", "Kse.gif"}, NameCase{"", "picture"},
                                         NameCase{"..", "picture"}, NameCase{"a/", "picture"},
                                         NameCase{"$(rm -rf ~)", "rm-rf"}));

TEST(SafePictureNameLength, LongNamesKeepTheirEnd)
{
    // The input has 305 characters. Keeping the last 100 leaves 95 times x and ".jpeg", so the
    // file type survives; a cut at the end would lose it.
    const QString name = safePictureName(QString(300, u'x') + ".jpeg");
    EXPECT_EQ(name.size(), 100);
    EXPECT_TRUE(name.endsWith(".jpeg"));
}

TEST(NoteCountMonth, AsksOncePerMonthAndYear)
{
    NoteCountMonth month;
    // changeTo both tests and remembers: true means the month is new and its counts must be asked
    // for, and the next call with the same month returns false.
    EXPECT_TRUE(month.changeTo(3, 2026));
    EXPECT_FALSE(month.changeTo(3, 2026));
    EXPECT_TRUE(month.changeTo(3, 2025)); // the same month of another year is another month
    EXPECT_TRUE(month.changeTo(4, 2025));
    EXPECT_TRUE(month.holds(4, 2025));
    // After forget even the month held last counts as new, which forces a fresh request.
    month.forget();
    EXPECT_TRUE(month.changeTo(4, 2025));
}

} // namespace
