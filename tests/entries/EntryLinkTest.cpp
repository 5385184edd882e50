// No write of the store follows a link out of the account folder: such a day folder or entry file
// is refused by name, and links planted where temporaries go are never written through.
#include "tests/entries/EntryTestSupport.h"

#include <QFileInfo>

#include <functional>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Runs one table of cases through a single test: each case plants its links in the account folder,
// performs one store action and then the login clean-up. A text describing the folder outside the
// account is taken before the action and again after the clean-up, and both must be equal. The
// actions are wrapped so that they all return an Outcome, which is checked against the name
// expected in the refusal.
const QDate kDay(2013, 5, 12);

struct Outcome
{
    bool ok;
    QString error;
};

struct LinkCase
{
    const char *name;
    // Links to plant, relative to the account folder, each to a path relative to the test root.
    QList<QPair<QString, QString>> links;
    bool withEntry; // a real day folder with entry 0 first
    std::function<Outcome(const EntryStore &)> action;
    const char *refusedName; // in the error when refused; nullptr when the action goes through
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

Outcome save(const EntryStore &s)
{
    OpenedDiary state;
    QString error;
    const bool ok = s.saveEntry(0, kDay, rtfBody(QStringLiteral("new")), 1, -1, state, &error);
    return {ok, error};
}

Outcome add(const EntryStore &s)
{
    OpenedDiary state;
    QString error;
    const bool ok = s.addEntry(kDay, rtfBody(QStringLiteral("new")), 1, -1, state, &error);
    return {ok, error};
}

Outcome changePassword(const EntryStore &s)
{
    EntrySecretsUpdate update = EntrySecretsUpdate::password(s, QStringLiteral("pw2"));
    QString error;
    // The commit runs only when prepare succeeded, so error holds the message of the step that
    // failed.
    const bool ok = update.prepare({}, &error) && update.commit(&error);
    return {ok, error};
}

Outcome cleanUp(const EntryStore &s)
{
    (void)s.cleanUpAfterCrash();
    // The result of the clean-up is ignored, so these cases rest on the comparison of the outside
    // folder alone.
    return {true, {}};
}

const QString kDayName = QStringLiteral("5.12.2013");
const QString kOutside = QStringLiteral("outside");
// Has the file name of entry 0's body, so with the day folder linked to kOutside, a write to
// 5.12.2013/diary0.zqd would land exactly on this file.
const QString kVictim = QStringLiteral("outside/diary0.zqd");

// Must stay below the three strings above, which are initialised first because they are defined
// first. A link that stays within the account, as in dayFolderInside, is allowed and the save must
// succeed.
const LinkCase kCases[] = {
    {"dayFolderSave", {{kDayName, kOutside}}, false, save, "5.12.2013"},
    {"dayFolderAdd", {{kDayName, kOutside}}, false, add, "5.12.2013"},
    {"dayFolderDelete",
     {{kDayName, kOutside}},
     false,
     [](const EntryStore &s) {
         const DeleteResult r = s.deleteEntry(0, kDay);
         return Outcome{r.ok, r.error};
     },
     "5.12.2013"},
    {"dayFolderPasswordChange", {{kDayName, kOutside}}, false, changePassword, "5.12.2013"},
    {"dayFolderCleanUp", {{kDayName, kOutside}}, false, cleanUp, nullptr},
    {"dayFolderInside", {{kDayName, QStringLiteral("anna/elsewhere")}}, false, save, nullptr},
    {"body", {{kDayName + "/diary0.zqd", kVictim}}, false, save, "diary0.zqd"},
    {"informationFile", {{kDayName + "/diary0.info", kVictim}}, false, save, "diary0.info"},
    {"informationFilePasswordChange",
     {{kDayName + "/diary1.info", kVictim}, {kDayName + "/diary1.zqd", kVictim}},
     true,
     changePassword,
     "diary1.info"},
    // Where older versions put their temporaries and where a secrets change puts its files.
    {"temporaries",
     {{kDayName + "/diary0.zqd.tmp", kVictim}, {kDayName + "/diary0.info.tmp", kVictim}},
     true,
     save,
     nullptr},
    {"waitingSecrets", {{kDayName + "/diary0.info.new", kVictim}}, true, changePassword, nullptr},
    {"leftoversAtLogin",
     {{kDayName + "/diary0.info.new", kVictim},
      {kDayName + "/diary0.zqd.bak", kVictim},
      {kDayName + "/diary0.info.tmp", kVictim},
      {kDayName + "/diary1.del", kOutside}},
     true,
     cleanUp,
     nullptr},
};

class StoreLinks : public ::testing::TestWithParam<LinkCase>
{
protected:
    TempWorkdir work;
    LoggedInUser anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};

    // Joins the file list, the victim's contents and its permissions in octal with bars. The list
    // reveals files added or removed, the contents a write through a link, and the permissions a
    // change of mode that leaves the bytes alone.
    QString outsideState() const
    {
        const QString victim = work.path() + kVictim;
        return filesBelow(work.path() + kOutside).join(QLatin1Char(',')) + QLatin1Char('|')
               + QString::fromLatin1(TempWorkdir::readFile(victim)) + QLatin1Char('|')
               + QString::number(int(QFileInfo(victim).permissions()), 8);
    }
};

TEST_P(StoreLinks, NothingOutsideTheAccountChanges)
{
    const LinkCase &c = GetParam();
    work.writeFile(kVictim, "outside the account");
    // A clean-up that followed the linked day folder would delete this file, and it would then be
    // gone from the list in outsideState().
    work.writeFile(QStringLiteral("outside/diary5.zqd.tmp"), "what a clean-up would remove");
    work.mkdir(QStringLiteral("anna/elsewhere/"));
    // Sets a known mode that others may read, so that tightening the permissions through a link
    // would show.
    ASSERT_TRUE(QFile::setPermissions(work.path() + kVictim, QFile::ReadOwner | QFile::WriteOwner
                                                                 | QFile::ReadGroup
                                                                 | QFile::ReadOther));
    // Saved before the links are planted, so that entry 0 consists of real files in a real day
    // folder.
    if (c.withEntry)
        saveText(store, kDay, 0, QStringLiteral("e0"));
    for (const auto &[link, target] : c.links) {
        // Creates the parent of the link only: the account folder for a linked day folder, the day
        // folder itself for a linked entry file. QFile::link() does not replace an existing file,
        // so a case with an entry must not name one of entry 0's files.
        QDir().mkpath(QFileInfo(anna.userdir + link).path());
        ASSERT_TRUE(QFile::link(work.path() + target, anna.userdir + link)) << link.toStdString();
    }
    const QString before = outsideState();

    const Outcome r = c.action(store);
    // Success is expected exactly when the case names nothing to be refused.
    EXPECT_EQ(r.ok, c.refusedName == nullptr) << r.error.toStdString();
    if (c.refusedName) {
        EXPECT_TRUE(r.error.contains(anna.userdir + kDayName)
                    && r.error.contains(QLatin1String(c.refusedName)))
            << r.error.toStdString();
    }
    (void)store.cleanUpAfterCrash();
    // Compared after the second clean-up, so this covers both the action and the next login.
    EXPECT_EQ(outsideState(), before);
    if (c.withEntry) {
        // Renaming a planted diary0.info.new into place would leave the information file itself a
        // link; it must be a regular file that still reads.
        EXPECT_FALSE(QFileInfo(store.infoPath(kDay, 0)).isSymLink());
        EXPECT_TRUE(store.readEntryInfo(kDay, 0).ok());
    }
}

INSTANTIATE_TEST_SUITE_P(All, StoreLinks, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
