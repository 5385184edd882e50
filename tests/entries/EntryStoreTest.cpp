// Saving, reading, checking, listing, deleting and bulk updates on real files.
#include "tests/entries/EntryTestSupport.h"

#include "crypto/Digests.h"
#include "platform/CodePage.h"

#include <QFileInfo>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Runs EntryStore and EntrySecretsUpdate against real files in a temporary user folder. Tests
// usually save through saveText, then change the files or the user behind the store's back, and
// read the result through the store or as raw bytes. Reading needs an EntryAccess that gathers
// confirmations: a failed check names a reason, the caller confirms it and reads again. A secrets
// change goes through prepare, then commit or discard; what an interrupted one leaves is settled
// by cleanUpAfterCrash. Entries of a second user are made by copying anna and changing the name,
// so they land in the same folder.
const QDate kDay(2013, 5, 12);

// Each test, and each parameter case of the derived fixtures, gets a new instance, hence an empty
// folder and a store with no earlier entries.
class EntryStoreTest : public ::testing::Test
{
protected:
    // The member order matters: anna's folder is made inside work and store is built from anna.
    // Destruction runs backwards, so guard clears the file-step hook while the others still exist.
    TempWorkdir work;
    LoggedInUser anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw-anna"));
    EntryStore store{anna};
    HookGuard guard;

    void SetUp() override
    {
        // The 55 seconds are there on purpose: the tests expect 03:04 back, which shows that saved
        // times are cut to the minute.
        store.setClock([] { return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 55)); });
    }
};

TEST_F(EntryStoreTest, SaveWritesEncryptedPairWithDigestsAndPrivateModes)
{
    OpenedDiary state;
    // Starts as true so that the false expected after the save must come from saveEntry.
    state.title = QStringLiteral("First");
    state.changed = true;
    QString error;
    ASSERT_TRUE(store.saveEntry(0, kDay, rtfBody(QStringLiteral("Hello")), 255, -1, state, &error));

    EXPECT_TRUE(state.opened);
    EXPECT_FALSE(state.changed);
    // The day is written month first and without leading zeros, so 12 May 2013 gives 5.12.2013.
    // The same text names the day's folder.
    EXPECT_EQ(state.openedday, QLatin1String("5.12.2013"));
    EXPECT_EQ(state.aboutEntry.filever_int, 5);
    EXPECT_EQ(state.aboutEntry.lastSaved, QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
    // A first save has no earlier creation time to keep, so both times are the moment of the save.
    EXPECT_EQ(state.aboutEntry.createDateTime, state.aboutEntry.lastSaved);

    const QString body = anna.userdir + "5.12.2013/diary0.zqd";
    const QByteArray encrypted = TempWorkdir::readFile(body);
    // Encryption keeps the length, so the size alone can't tell encrypted from plain; the next two
    // checks do that and show that decrypting gives back the exact RTF bytes.
    EXPECT_EQ(encrypted.size(), rtfBody(QStringLiteral("Hello")).size());
    EXPECT_FALSE(encrypted.contains("Hello"));
    EXPECT_EQ(entryfs::decryptBytes(encrypted), rtfBody(QStringLiteral("Hello")));
    // Only the two files remain: no plain or temporary file.
    EXPECT_EQ(filesBelow(anna.userdir + "5.12.2013/"), QStringList({"diary0.info", "diary0.zqd"}));
    // On Unix, Qt reports the owner's rights twice for a file owned by the current user, as Owner
    // and as User flags. Comparing for equality also proves that group and others have no rights.
    const QFile::Permissions rw
        = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFileInfo(body).permissions(), rw);
    EXPECT_EQ(QFileInfo(anna.userdir + "5.12.2013/diary0.info").permissions(), rw);
    // A folder needs the execute right to be entered, so the expected mode is 0700 where the files
    // have 0600.
    EXPECT_EQ(QFileInfo(anna.userdir + "5.12.2013").permissions(),
              rw | QFile::ExeOwner | QFile::ExeUser);

    const EntryReadResult info = store.readEntryInfo(kDay, 0);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.info.usrname, QLatin1String("anna"));
    EXPECT_EQ(info.info.usrpw, QLatin1String("pw-anna"));
    // The digests are those of the encrypted file as it lies on disk, not of the plain text. Code
    // that writes the body in another way must renew them, or the next read asks for a
    // confirmation.
    EXPECT_EQ(info.info.sha1, sha1OfFile(body));
    EXPECT_EQ(info.info.md5, md5OfFile(body));
    EXPECT_EQ(info.info.quest, QLatin1String("Pet?"));
    EXPECT_EQ(info.info.comment, QLatin1String("Lorvenda ZQ - Entry"));
    EXPECT_EQ(info.info.title, QLatin1String("First"));
    EXPECT_EQ(info.info.bg_color, 255);
}

TEST_F(EntryStoreTest, ResaveKeepsCreationTime)
{
    // An ASSERT inside saveText leaves only saveText. After a failed save the test is marked as
    // failed but runs on, so later failures may just follow from it.
    saveText(store, kDay, 0, QStringLiteral("v1"));
    OpenedDiary state;
    QTextDocument doc;
    // Opening first puts the stored entry's data into state, and the save below gets that same
    // state, as when a user edits an existing entry.
    ASSERT_TRUE(store.openEntry(0, kDay, &doc, state).ok());
    // Moves the clock between the two saves; with equal times, a creation time that was kept could
    // not be told from one that was reset.
    store.setClock([] { return QDateTime(QDate(2021, 6, 7), QTime(8, 9)); });
    QString error;
    ASSERT_TRUE(
        store.saveEntry(0, kDay, rtfBody(QStringLiteral("v2")), 16777215, -1, state, &error));
    const EntryInfo info = store.readEntryInfo(kDay, 0).info;
    EXPECT_EQ(info.creationDate, QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
    EXPECT_EQ(info.lastSaved, QDateTime(QDate(2021, 6, 7), QTime(8, 9)));
    // dayBodies reads with all checks on, so this also proves that the digests were renewed for
    // v2. Stale ones would give "<check failed>".
    EXPECT_EQ(dayBodies(store, kDay), QStringList{QString::fromLatin1(rtfBody("v2"))});
}

TEST_F(EntryStoreTest, OpenFillsStateAndDocument)
{
    saveText(store, kDay, 0, QStringLiteral("zero"));
    saveText(store, kDay, 1, QStringLiteral("Second body"), QStringLiteral("My title"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    // hasVideo therefore depends on the file being there, not on its content.
    QFile(store.videoPath(kDay, 1)).open(QIODevice::WriteOnly);
    OpenedDiary state;
    state.changed = true;
    QTextDocument doc;
    const EntryReadResult r = store.openEntry(1, kDay, &doc, state);
    ASSERT_EQ(r.status, EntryStatus::Ok) << r.error.toStdString();
    // The closing \par of the RTF can leave an empty last paragraph, which trimmed removes before
    // the comparison.
    EXPECT_EQ(doc.toPlainText().trimmed(), QLatin1String("Second body"));
    EXPECT_EQ(state.title, QLatin1String("My title"));
    EXPECT_EQ(state.entry, 1);
    EXPECT_TRUE(state.opened);
    EXPECT_FALSE(state.changed);
    EXPECT_TRUE(state.hasVideo);
    // Captions count from one while entry numbers count from zero, so entry 1 reads as "2nd
    // entry".
    EXPECT_TRUE(state.caption.endsWith(QLatin1String(", 2nd entry")));
    EXPECT_TRUE(state.caption.startsWith(QLatin1String("Opened entry: ")));
}

TEST_F(EntryStoreTest, MissingFilesAreReportedDistinctly)
{
    QTextDocument doc;
    OpenedDiary state;
    // With nothing saved there is no information file, and that alone decides for NotFound. The
    // body's absence has its own status further down.
    EXPECT_EQ(store.openEntry(0, kDay, &doc, state).status, EntryStatus::NotFound);
    saveText(store, kDay, 0, QStringLiteral("x"));
    QFile::remove(store.bodyPath(kDay, 0));
    // A missing body fails the digest check first; once confirmed, it is reported as missing.
    EntryReadResult r = store.readEntry(kDay, 0);
    EXPECT_EQ(r.reason, PasswordReason::Digest);
    EntryAccess access;
    access.confirm(PasswordReason::Digest);
    EXPECT_EQ(store.loadEntryInto(&doc, 0, kDay, access).status, EntryStatus::BodyMissing);
}

// Something that is no regular file where a file of the entry belongs counts as a missing file,
// and is never opened for reading (a FIFO would wait for a writer).
struct StandInCase
{
    // Becomes the end of the test's name, as in Entries/EntryStandInTest.CountsAsMissing/InfoFifo.
    // It must be unique within the suite and hold only characters that gtest allows in names.
    const char *name;
    bool info; // in place of the information file, else of the body
    bool fifo; // else a folder
};

class EntryStandInTest : public EntryStoreTest, public ::testing::WithParamInterface<StandInCase>
{
};

TEST_P(EntryStandInTest, CountsAsMissing)
{
    const StandInCase &c = GetParam();
    saveText(store, kDay, 0, QStringLiteral("x"));
    const QString path = c.info ? store.infoPath(kDay, 0) : store.bodyPath(kDay, 0);
    // The real file has to go first, because mkfifo and mkdir both fail on a name that exists.
    ASSERT_TRUE(QFile::remove(path));
    // Both calls return 0 on success, so one comparison covers either case. The modes leave the
    // owner full use, so a refusal comes from the kind of file and not from missing rights.
    ASSERT_EQ(c.fifo ? ::mkfifo(QFile::encodeName(path).constData(), 0600)
                     : ::mkdir(QFile::encodeName(path).constData(), 0700),
              0);

    EntryAccess access;
    if (c.info) {
        // There is nothing to confirm here: without an information file there is no owner,
        // password or digest to check against.
        EXPECT_EQ(store.readEntry(kDay, 0, access).status, EntryStatus::NotFound);
        return;
    }
    // The same access object serves both reads. The first stops at the digest check, and only
    // after the confirmation does the second get as far as the body itself.
    EXPECT_EQ(store.readEntry(kDay, 0, access).reason, PasswordReason::Digest);
    access.confirm(PasswordReason::Digest);
    EXPECT_EQ(store.readEntry(kDay, 0, access).status, EntryStatus::BodyMissing);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryStandInTest,
                         ::testing::Values(StandInCase{"InfoFifo", true, true},
                                           StandInCase{"InfoFolder", true, false},
                                           StandInCase{"BodyFifo", false, true},
                                           StandInCase{"BodyFolder", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The checks come in the order owner, password, digests; each is passed on its own.
struct CheckCase
{
    const char *name;
    // The name and password the entry is saved with; it is then read as anna with "pw-anna", so a
    // differing value triggers the matching check.
    const char *owner;
    const char *password;
    bool damageBody;
    std::vector<PasswordReason> expected; // reasons asked for, in order
};

class EntryChecks : public EntryStoreTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(EntryChecks, AskInOrderUntilAllConfirmed)
{
    const CheckCase &c = GetParam();
    // The copy keeps anna's userdir, so the entry lies where her store looks for it but carries
    // the writer's name and password.
    LoggedInUser writer = anna;
    writer.username = QLatin1String(c.owner);
    writer.userpw = QLatin1String(c.password);
    saveText(EntryStore(writer), kDay, 0, QStringLiteral("secret"));
    if (c.damageBody) {
        QFile f(store.bodyPath(kDay, 0));
        // ReadWrite keeps the content, where WriteOnly alone would empty the file. Overwriting one
        // byte leaves the size as it was, so it takes the digests to notice. The file is closed at
        // the end of this block, before the read.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(3);
        f.write("X");
    }
    EntryAccess access;
    std::vector<PasswordReason> asked;
    EntryReadResult r = store.readEntry(kDay, 0, access);
    // The limit of 5 exceeds the three possible reasons. If a confirmation had no effect, the loop
    // would end and the comparison below would fail instead of the test hanging. The case
    // "everything" takes four reads: Owner, Password, Digest, then Ok.
    while (r.status == EntryStatus::NeedsPassword && asked.size() < 5) {
        asked.push_back(r.reason);
        EXPECT_EQ(r.info.usrpw, QLatin1String(c.password)); // what the prompt compares with
        access.confirm(r.reason);
        r = store.readEntry(kDay, 0, access);
    }
    EXPECT_EQ(asked, c.expected);
    // Holds for the damaged body too: once the digest mismatch is confirmed, the entry is
    // delivered in spite of it.
    EXPECT_EQ(r.status, EntryStatus::Ok);
}

// The cases vary one property at a time before combining them. For example, another owner with the
// same password asks for Owner only, so one failed check doesn't drag in the next.
INSTANTIATE_TEST_SUITE_P(
    All, EntryChecks,
    ::testing::Values(
        CheckCase{"own", "anna", "pw-anna", false, {}},
        CheckCase{"otherUserSamePassword", "bob", "pw-anna", false, {PasswordReason::Owner}},
        CheckCase{"otherPassword", "anna", "old", false, {PasswordReason::Password}},
        CheckCase{"otherUserAndPassword",
                  "bob",
                  "pw-bob",
                  false,
                  {PasswordReason::Owner, PasswordReason::Password}},
        CheckCase{"damaged", "anna", "pw-anna", true, {PasswordReason::Digest}},
        CheckCase{"everything",
                  "bob",
                  "pw-bob",
                  true,
                  {PasswordReason::Owner, PasswordReason::Password, PasswordReason::Digest}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EntryStoreTest, ImportedGenerationsOpen)
{
    // The predecessor importer: generation 2, 8-bit body without RTF header, no title.
    EntryInfo gen2;
    // With anna's own name and password the imported entries pass the checks, so openEntry can
    // succeed without a confirmation.
    gen2.usrname = anna.username;
    gen2.usrpw = anna.userpw;
    gen2.addindex = -1;
    gen2.comment = QStringLiteral("Lorvenda ZQ - Importierter Tagebucheintrag");
    // Set although this generation has no title; the empty title expected after opening shows that
    // it was dropped on the way to disk or back.
    gen2.title = QStringLiteral("not stored");
    QString error;
    // The bytes fc, df and f6 are ü, ß and ö in the Windows code page. The literal is split after
    // \xdf because a hex escape swallows every hex digit that follows, and the next letter is an
    // "e".
    ASSERT_TRUE(store.storeEntryFiles(0, kDay,
                                      QByteArray("Gr\xfc\xdf"
                                                 "e aus K\xf6ln\r\nZeile 2\r\n"),
                                      gen2, &error));
    // The import wizard: generation 3 with title.
    EntryInfo gen3 = gen2;
    gen3.filever_int = 3;
    gen3.filever = QStringLiteral("1.3");
    gen3.title = QStringLiteral("Imported");
    ASSERT_TRUE(store.storeEntryFiles(1, kDay, QByteArray("plain"), gen3, &error));

    QTextDocument doc;
    OpenedDiary state;
    ASSERT_TRUE(store.openEntry(0, kDay, &doc, state).ok());
    // Each CR LF pair comes out as a single line break. Only the start is compared, as the text
    // also ends with a line break.
    EXPECT_TRUE(doc.toPlainText().startsWith(QString::fromUtf8("Grüße aus Köln\nZeile 2")));
    EXPECT_EQ(state.title, QString());
    EXPECT_EQ(state.aboutEntry.filever_int, 2);
    // The imported information carries no times, and opening must report that as an invalid date
    // instead of making one up.
    EXPECT_FALSE(state.aboutEntry.lastSaved.isValid());
    // Reuses doc and state from the first entry, so the title must be replaced and not just filled
    // in when empty.
    ASSERT_TRUE(store.openEntry(1, kDay, &doc, state).ok());
    EXPECT_EQ(state.title, QLatin1String("Imported"));
    EXPECT_EQ(state.aboutEntry.filever_str, QLatin1String("1.3"));
}

TEST_F(EntryStoreTest, CountsOnlyTheUnbrokenRun)
{
    EXPECT_EQ(store.countEntriesOfDay(kDay), 0);
    EXPECT_FALSE(store.dayFolderExists(kDay));
    // Counting starts at entry 0 and stops at the first gap. A lone entry 1 thus gives 0 although
    // its folder exists; once entry 0 is added, the count jumps to 2.
    saveText(store, kDay, 1, QStringLiteral("one without zero"));
    EXPECT_EQ(store.countEntriesOfDay(kDay), 0);
    EXPECT_TRUE(store.dayFolderExists(kDay));
    saveText(store, kDay, 0, QStringLiteral("zero"));
    EXPECT_EQ(store.countEntriesOfDay(kDay), 2);
    EXPECT_EQ(store.countDayFolders(), 1);
}

TEST_F(EntryStoreTest, ListSortsByDayAndKeepsNumbersWithinDay)
{
    const QDate early(2009, 12, 1), late(2013, 5, 12), mid(2010, 2, 3);
    // Saved with the latest day first, so the ascending order expected below can't simply be the
    // order of saving.
    saveText(store, late, 0, QStringLiteral("a"));
    saveText(store, late, 1, QStringLiteral("b"));
    saveText(store, early, 0, QStringLiteral("c"));
    saveText(store, mid, 0, QStringLiteral("d"));
    // A folder whose name is no date must be passed over; if it were listed, there would not be
    // exactly four results.
    work.mkdir(QStringLiteral("anna/not a day/"));
    QStringList captions;
    diaryResults results;
    store.listAllEntries(&captions, &results);
    ASSERT_EQ(results.size(), 4);
    // The dates are checked through this pairing with the captions, so the test makes no claim
    // about the order of results itself.
    const diaryResults ordered = resultsInCaptionOrder(captions, results);
    ASSERT_EQ(ordered.size(), 4);
    EXPECT_EQ(ordered[0].datum, early);
    EXPECT_EQ(ordered[1].datum, mid);
    EXPECT_EQ(ordered[2].datum, late);
    EXPECT_EQ(ordered[2].entry, 0);
    EXPECT_EQ(ordered[3].entry, 1);
    EXPECT_TRUE(captions[2].endsWith(QLatin1String(", 1st entry")));
    EXPECT_TRUE(captions[3].endsWith(QLatin1String(", 2nd entry")));
    EXPECT_EQ(captions[0], EntryStore::entryCaption(early, 0));
}

TEST_F(EntryStoreTest, BulkUpdatesRewriteOnlyOwnEntries)
{
    saveText(store, kDay, 0, QStringLiteral("mine"));
    LoggedInUser bob = anna;
    bob.username = QStringLiteral("bob");
    bob.userpw = QStringLiteral("pw-bob");
    saveText(EntryStore(bob), kDay, 1, QStringLiteral("bob's"));
    // Raw bytes are kept because even a rewrite with equal values could change the file, and the
    // comparison at the end would show that.
    const QByteArray bobInfoBefore = TempWorkdir::readFile(store.infoPath(kDay, 1));
    const QByteArray annaBodyBefore = TempWorkdir::readFile(store.bodyPath(kDay, 0));

    QList<int> progress;
    QString error;
    EntrySecretsUpdate password = EntrySecretsUpdate::password(store, QStringLiteral("new-pw"));
    // Packs position and total into one number: 12 is entry 1 of 2 and 22 is entry 2 of 2. Bob's
    // entry counts towards the total although it isn't prepared, which is why preparedCount is 1.
    ASSERT_TRUE(
        password.prepare([&](int pos, int total) { progress.append(pos * 10 + total); }, &error));
    EXPECT_EQ(password.preparedCount(), 1);
    EXPECT_EQ(store.readEntryInfo(kDay, 0).info.usrpw, anna.userpw); // not yet in place
    ASSERT_TRUE(password.commit(&error)) << error.toStdString();
    // The store still holds anna's old password while her entry already has the new one. The
    // update reaches the entry all the same, so it must not pick entries by the stored password.
    EntrySecretsUpdate question
        = EntrySecretsUpdate::question(store, QStringLiteral("Q2"), QStringLiteral("A2"));
    // An empty callback is allowed and adds nothing to progress, which still holds only the two
    // values of the first update.
    ASSERT_TRUE(question.prepare({}, &error));
    ASSERT_TRUE(question.commit(&error));
    EXPECT_EQ(progress, QList<int>({12, 22}));

    const EntryInfo mine = store.readEntryInfo(kDay, 0).info;
    EXPECT_EQ(mine.usrpw, QLatin1String("new-pw"));
    EXPECT_EQ(mine.quest, QLatin1String("Q2"));
    EXPECT_EQ(mine.answer, QLatin1String("A2"));
    EXPECT_EQ(mine.title, QString()); // other keys kept
    EXPECT_EQ(mine.filever_int, 5);
    // The body file stays the same byte for byte, so the digests in the rewritten information file
    // still match it.
    EXPECT_EQ(TempWorkdir::readFile(store.bodyPath(kDay, 0)), annaBodyBefore);
    EXPECT_EQ(TempWorkdir::readFile(store.infoPath(kDay, 1)), bobInfoBefore);
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)).filter(QRegularExpression("\\.(tmp|new)$")),
              QStringList());
}

// Discarded, nothing changes; an entry that already carries the new secrets is not rewritten.
TEST_F(EntryStoreTest, DiscardedOrNeedlessSecretsUpdateLeavesTheFiles)
{
    saveText(store, kDay, 0, QStringLiteral("mine"));
    const QByteArray before = TempWorkdir::readFile(store.infoPath(kDay, 0));
    EntrySecretsUpdate update = EntrySecretsUpdate::password(store, QStringLiteral("new-pw"));
    ASSERT_TRUE(update.prepare());
    update.discard();
    EXPECT_EQ(TempWorkdir::readFile(store.infoPath(kDay, 0)), before);
    // Just the information file and the body are left, so discard has removed the file that
    // prepare had put beside them.
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)).size(), 2);

    EntrySecretsUpdate same = EntrySecretsUpdate::password(store, anna.userpw);
    ASSERT_TRUE(same.prepare());
    // The entry already has this password, so nothing is prepared, and a commit with nothing to do
    // still reports success.
    EXPECT_EQ(same.preparedCount(), 0);
    EXPECT_TRUE(same.commit());
    EXPECT_EQ(TempWorkdir::readFile(store.infoPath(kDay, 0)), before);
}

TEST_F(EntryStoreTest, PlainTextsOfManyEntriesKeepOrderAndWithholdFailedChecks)
{
    // Spreads 40 entries over 7 days: i % 7 picks the day and i / 7 the number, so i = 39 is day
    // 4, entry 5. The first day then holds entries 0 to 5, which makes 6 the next number for
    // bob's.
    for (int i = 0; i < 40; ++i)
        saveText(store, kDay.addDays(i % 7), i / 7, QStringLiteral("text %1").arg(i),
                 QStringLiteral("T%1").arg(i));
    LoggedInUser bob = anna;
    bob.username = QStringLiteral("bob");
    saveText(EntryStore(bob), kDay, 6, QStringLiteral("bob's"));
    // One appended byte is enough to break the digests of entry 0 on the second day. The file is
    // closed before reading so that the byte has reached the disk.
    QFile f(store.bodyPath(kDay.addDays(1), 0));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    f.close();
    diaryResults all;
    store.listAllEntries(nullptr, &all);
    ASSERT_EQ(all.size(), 41);
    const QList<EntryText> texts = store.readPlainTexts(all, 3);
    ASSERT_EQ(texts.size(), all.size());
    int ok = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const EntryText &t = texts[i];
        // Results line up with the request by index, including the entries that fail a check, so a
        // caller can pair the two lists.
        EXPECT_EQ(t.entry.datum, all[i].datum);
        EXPECT_EQ(t.entry.entry, all[i].entry);
        if (t.entry.datum == kDay && t.entry.entry == 6) {
            EXPECT_EQ(t.reason, PasswordReason::Owner);
            EXPECT_TRUE(t.text.isEmpty());
        } else if (t.entry.datum == kDay.addDays(1) && t.entry.entry == 0) {
            EXPECT_EQ(t.reason, PasswordReason::Digest);
            EXPECT_TRUE(t.text.isEmpty());
        } else {
            ASSERT_EQ(t.status, EntryStatus::Ok);
            // Reverses the spreading above: three days after kDay with entry number 2 gives 3 + 7
            // * 2 = 17, hence "text 17" and "T17". This i hides the loop index within the block.
            const int i = kDay.daysTo(t.entry.datum) + 7 * t.entry.entry;
            EXPECT_EQ(t.text.trimmed(), QStringLiteral("text %1").arg(i));
            EXPECT_EQ(t.title, QStringLiteral("T%1").arg(i));
            ++ok;
        }
    }
    // 41 entries less bob's and the damaged one.
    EXPECT_EQ(ok, 39);
}

// --- deleting ---

struct DeleteCase
{
    const char *name;
    int count;
    int deleted;
    // The texts left, in their new order. Each keeps the number it was saved with, so {"e0", "e2"}
    // means that old entry 2 is now entry 1.
    QStringList remaining;
    // The entry to show next: the one that moved into the gap, or the new last one if the last was
    // deleted. With three entries, deleting 1 gives 1 and deleting 2 also gives 1; -1 means that
    // none is left.
    int openAfter;
};

class EntryDelete : public EntryStoreTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(EntryDelete, RenumbersLaterEntries)
{
    const DeleteCase &c = GetParam();
    for (int i = 0; i < c.count; ++i) {
        saveText(store, kDay, i, QStringLiteral("e%1").arg(i));
        // arg replaces both %1 marks with i, so each attachment's name records the number its
        // entry had before the deletion.
        work.writeFile(QStringLiteral("anna/5.12.2013/diary%1/att%1.txt").arg(i), "attachment");
    }
    const DeleteResult r = store.deleteEntry(c.deleted, kDay);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.warning.isEmpty());
    EXPECT_EQ(r.openAfter, c.openAfter);
    QStringList expected;
    for (const QString &e : c.remaining)
        expected.append(QString::fromLatin1(rtfBody(e)));
    EXPECT_EQ(dayBodies(store, kDay), expected);
    // Attachment folders moved with their entries.
    for (int i = 0; i < c.remaining.size(); ++i) {
        // Cuts the old number out of the text, "e2" giving "2". After deleting entry 1 of three,
        // att2.txt must therefore lie in the attachment folder of entry 1.
        const QString num = c.remaining[i].mid(1);
        EXPECT_TRUE(QFileInfo::exists(store.attachmentFolderPath(kDay, i) + "att" + num + ".txt"));
    }
    if (c.remaining.isEmpty())
        EXPECT_FALSE(store.dayFolderExists(kDay));
    else
        EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)).filter(".del").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, EntryDelete,
                         ::testing::Values(DeleteCase{"onlyEntryRemovesDay", 1, 0, {}, -1},
                                           DeleteCase{"firstOfThree", 3, 0, {"e1", "e2"}, 0},
                                           DeleteCase{"middleOfThree", 3, 1, {"e0", "e2"}, 1},
                                           DeleteCase{"lastOfThree", 3, 2, {"e0", "e1"}, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EntryStoreTest, DeleteKeepsVideosAndDayFolderWithOtherFiles)
{
    saveText(store, kDay, 0, QStringLiteral("only"));
    work.writeFile(QStringLiteral("anna/5.12.2013/video0.avi"), "v");
    const DeleteResult r = store.deleteEntry(0, kDay);
    ASSERT_TRUE(r.ok);
    // The video outlives its entry and keeps the day's folder from being removed.
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)), QStringList{"video0.avi"});
    EXPECT_EQ(store.deleteEntry(0, kDay).ok, true); // nothing left: nothing happens
}

TEST_F(EntryStoreTest, DeleteNeverRenamesOverAnExistingFile)
{
    saveText(store, kDay, 0, QStringLiteral("e0"));
    saveText(store, kDay, 1, QStringLiteral("e1"));
    work.writeFile(QStringLiteral("anna/5.12.2013/diary1/a.txt"), "a");
    // Something appears at entry 1's new folder name just before it moves there (a plain rename
    // would replace an empty folder).
    const QString squatter = store.attachmentFolderPath(kDay, 0);
    // The hook runs before the step and gets the folder's path without the closing slash, so one
    // is added for the comparison. Returning true lets the rename go ahead and meet the folder
    // just created.
    entryfs::setFileStepHook([&](entryfs::FileStep step, const QString &path) {
        if (step == entryfs::FileStep::Rename && path + "/" == store.attachmentFolderPath(kDay, 1))
            QDir().mkpath(squatter);
        return true;
    });
    const DeleteResult r = store.deleteEntry(0, kDay);
    // Cleared at once, so that the checks below run without it; it also refers to local variables
    // of this test.
    entryfs::setFileStepHook({});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // A failed deletion is undone in full: even the entry that was to go is back under its number
    // and readable.
    EXPECT_EQ(dayBodies(store, kDay), QStringList({QString::fromLatin1(rtfBody("e0")),
                                                   QString::fromLatin1(rtfBody("e1"))}));
    EXPECT_TRUE(QFileInfo::exists(store.attachmentFolderPath(kDay, 1) + "a.txt"));
    EXPECT_TRUE(QFileInfo(squatter).isDir());
}

TEST_F(EntryStoreTest, CleanUpRemovesStaleTemporaries)
{
    saveText(store, kDay, 0, QStringLiteral("x"));
    work.writeFile(QStringLiteral("anna/5.12.2013/diary0.tmp"),
                   "{\\rtf1 plain text left by an old version}");
    work.writeFile(QStringLiteral("anna/5.12.2013/diary3.zqd.tmp"), "half");
    work.writeFile(QStringLiteral("anna/5.12.2013/notes.tmp"), "not ours");
    QString report;
    // The two files named after entries go, even diary3, which has no entry here. notes.tmp ends
    // the same way but doesn't follow the naming, so it stays.
    EXPECT_EQ(store.cleanUpAfterCrash(&report), 2);
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)),
              QStringList({"diary0.info", "diary0.zqd", "notes.tmp"}));
}

// A secrets change interrupted between prepare and commit: the login clean-up puts the waiting file
// in place exactly when the account already held the new secrets at that login.
struct WaitingCase
{
    const char *name;
    bool question;       // the change: question and answer "Q2"/"A2", or the password "pw-new"
    const char *loginPw; // what the account held at the next login
    const char *loginQuest;
    const char *loginAnswer;
    // True when the waiting file should replace the information file, false when it should be
    // removed and the old one kept.
    bool finished;
};

// gtest finds this function by its name and argument type when it prints a parameter. Without it,
// a failure would show the raw bytes of the struct.
void PrintTo(const WaitingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Stands apart from EntryStoreTest because its user starts with the password "pw-old"; the test
// builds its own folder and stores.
class WaitingSecrets : public ::testing::TestWithParam<WaitingCase>
{
};

TEST_P(WaitingSecrets, LoginFinishesOrUndoesByTheAccount)
{
    const WaitingCase &c = GetParam();
    TempWorkdir work;
    const LoggedInUser anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw-old"));
    saveText(EntryStore(anna), kDay, 0, QStringLiteral("mine"));
    EntrySecretsUpdate update = c.question
                                    ? EntrySecretsUpdate::question(EntryStore(anna), "Q2", "A2")
                                    : EntrySecretsUpdate::password(EntryStore(anna), "pw-new");
    // Leaving out the commit stands for the interruption: the old file is still in place and the
    // new one waits beside it with ".new" added.
    ASSERT_TRUE(update.prepare());
    const QByteArray before = TempWorkdir::readFile(EntryStore(anna).infoPath(kDay, 0));
    const QByteArray waiting = TempWorkdir::readFile(EntryStore(anna).infoPath(kDay, 0) + ".new");
    // Without this, a missing waiting file could go unnoticed and the later comparison would prove
    // little.
    ASSERT_FALSE(waiting.isEmpty());

    LoggedInUser login = anna;
    login.userpw = QString::fromLatin1(c.loginPw);
    login.quest = QString::fromLatin1(c.loginQuest);
    login.answer = QString::fromLatin1(c.loginAnswer);
    const EntryStore store(login);
    QString report;
    // The result is 1 both when the change is finished and when it is undone; only the content
    // checked next tells them apart.
    EXPECT_EQ(store.cleanUpAfterCrash(&report), 1);
    EXPECT_EQ(TempWorkdir::readFile(store.infoPath(kDay, 0)), c.finished ? waiting : before)
        << report.toStdString();
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)), QStringList({"diary0.info", "diary0.zqd"}));
}

// In the last case the answer matches but the question doesn't, which must undo the change: both
// have to be the account's.
const WaitingCase kWaitingCases[] = {
    {"passwordStored", false, "pw-new", "Pet?", "Rex", true},
    {"passwordNotStored", false, "pw-old", "Pet?", "Rex", false},
    {"questionStored", true, "pw-old", "Q2", "A2", true},
    {"questionNotStored", true, "pw-old", "Pet?", "Rex", false},
    {"onlyTheAnswerStored", true, "pw-old", "Pet?", "A2", false},
};

INSTANTIATE_TEST_SUITE_P(All, WaitingSecrets, ::testing::ValuesIn(kWaitingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A waiting file that would change more than the secrets (another body's digests, another owner)
// never goes into place, even when its secrets are the account's.
TEST_F(EntryStoreTest, WaitingFileOfAnotherEntryOrOwnerIsRemoved)
{
    saveText(store, kDay, 0, QStringLiteral("zero"));
    saveText(store, kDay, 1, QStringLiteral("one"));
    LoggedInUser bob = anna;
    bob.username = QStringLiteral("bob");
    saveText(EntryStore(bob), kDay, 2, QStringLiteral("bob's"));
    LoggedInUser changed = anna;
    changed.userpw = QStringLiteral("pw-new");
    EntrySecretsUpdate update = EntrySecretsUpdate::password(store, changed.userpw);
    ASSERT_TRUE(update.prepare());
    EXPECT_EQ(update.preparedCount(), 2);
    // Entry 1's file moves first to free its name, since QFile::rename doesn't replace an existing
    // file. Afterwards entry 1 has a waiting file with the digests of entry 0, and bob's entry has
    // one that names anna.
    ASSERT_TRUE(QFile::rename(store.infoPath(kDay, 1) + ".new", store.infoPath(kDay, 2) + ".new"));
    ASSERT_TRUE(QFile::rename(store.infoPath(kDay, 0) + ".new", store.infoPath(kDay, 1) + ".new"));
    QByteArray infos[3];
    for (int n = 0; n < 3; ++n)
        infos[n] = TempWorkdir::readFile(store.infoPath(kDay, n));
    // The account holds the new password here, so the secrets match and only the wrong digests or
    // owner can keep the files out. Both are removed and counted.
    EXPECT_EQ(EntryStore(changed).cleanUpAfterCrash(), 2);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(TempWorkdir::readFile(store.infoPath(kDay, n)), infos[n]) << n;
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)).filter(".new"), QStringList());
}

} // namespace
