// The entry store and the size cap: a body above it is neither stored nor read, and what the
// reader's limits left out of a stored body is reported with the opened entry.
#include "tests/entries/EntryTestSupport.h"

#include "richtext/BodyLimits.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Tries the limits at three points: a save one byte too long, a read of a body file grown on disk
// after a valid save, and an open of a short body with too large a colour table. The first two
// must fail with an error naming 64 MB, the third must succeed and be marked as cut.
const QDate kDay(2016, 2, 29);

class EntryLimitsTest : public ::testing::Test
{
protected:
    // Members are initialised from top to bottom: the account is made inside work, and the store
    // is built from the account.
    TempWorkdir work;
    LoggedInUser anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw-anna"));
    EntryStore store{anna};
};

TEST_F(EntryLimitsTest, BodyAboveTheCapIsNotStored)
{
    OpenedDiary state;
    QString error;
    const QByteArray body(RichText::MaxBodyBytes + 1, 'x');
    EXPECT_FALSE(store.saveEntry(0, kDay, body, EntryInfo::DefaultBackground, -1, state, &error));
    EXPECT_TRUE(error.contains(QLatin1String("64 MB"))) << error.toStdString();
    EXPECT_EQ(store.countEntriesOfDay(kDay), 0);
}

TEST_F(EntryLimitsTest, BodyFileAboveTheCapIsRefusedUnread)
{
    // A valid entry comes first, so that the size of its body file is the only reason to refuse
    // it.
    saveText(store, kDay, 0, QStringLiteral("small"));
    QFile body(store.bodyPath(kDay, 0));
    ASSERT_TRUE(body.resize(RichText::MaxBodyBytes + 1024)); // sparse: no disk used
    const EntryReadResult r = store.readEntry(kDay, 0, {true, true, true});
    EXPECT_EQ(r.status, EntryStatus::Failed);
    EXPECT_TRUE(r.error.contains(QLatin1String("64 MB"))) << r.error.toStdString();
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(EntryLimitsTest, OpenedEntryCarriesWhatTheReaderLeftOut)
{
    // Each semicolon ends a colour, so the table has one more than allowed; the reader stops there
    // and "lost" never reaches the document.
    const QByteArray cut = "{\\rtf1 kept\\par{\\colortbl"
                           + QByteArray(";").repeated(RichText::MaxColorTableEntries + 1)
                           + "}lost}";
    OpenedDiary state;
    QString error;
    ASSERT_TRUE(store.saveEntry(0, kDay, cut, EntryInfo::DefaultBackground, -1, state, &error));
    saveText(store, kDay, 1, QStringLiteral("whole"));

    QTextDocument doc;
    EntryReadResult r = store.openEntry(0, kDay, &doc, state);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.bodyLimits.cut);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("kept"));
    // The document and state are reused on purpose: the cut of entry 0 must not show up for entry
    // 1.
    r = store.openEntry(1, kDay, &doc, state);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.bodyLimits.complete());
}

} // namespace
