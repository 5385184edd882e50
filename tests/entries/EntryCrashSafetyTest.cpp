// A failure at any single file-system step of save, delete and renumbering leaves the day either as
// it was or as it should become; so does a crash at any step (every later step fails, nothing is
// undone) once the login clean-up has run.
#include "tests/entries/EntryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

const QDate kDay(2013, 5, 12);

struct Scenario
{
    const char *name;
    QStringList before;
    std::function<bool(const EntryStore &)> action; // true when the store reports success
    QStringList after;
};

void PrintTo(const Scenario &s, std::ostream *os)
{
    *os << s.name;
}

QStringList bodies(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out.append(QString::fromLatin1(rtfBody(n)));
    return out;
}

bool save(const EntryStore &store, int n, const char *text)
{
    OpenedDiary state;
    QString error;
    return store.saveEntry(n, kDay, rtfBody(QLatin1String(text)), 16777215, -1, state, &error);
}

bool add(const EntryStore &store, const char *text)
{
    OpenedDiary state;
    QString error;
    return store.addEntry(kDay, rtfBody(QLatin1String(text)), 16777215, -1, state, &error);
}

bool remove(const EntryStore &store, int n)
{
    return store.deleteEntry(n, kDay).ok;
}

const Scenario kScenarios[] = {
    {"saveNew", {"e0"}, [](const EntryStore &s) { return save(s, 1, "new"); }, {"e0", "new"}},
    {"saveFirst", {}, [](const EntryStore &s) { return save(s, 0, "new"); }, {"new"}},
    {"overwrite", {"e0", "e1"}, [](const EntryStore &s) { return save(s, 1, "v2"); }, {"e0", "v2"}},
    {"addFirst", {}, [](const EntryStore &s) { return add(s, "new"); }, {"new"}},
    {"addThird",
     {"e0", "e1"},
     [](const EntryStore &s) { return add(s, "new"); },
     {"e0", "e1", "new"}},
    {"deleteOnly", {"e0"}, [](const EntryStore &s) { return remove(s, 0); }, {}},
    {"deleteFirstOfThree",
     {"e0", "e1", "e2"},
     [](const EntryStore &s) { return remove(s, 0); },
     {"e1", "e2"}},
    {"deleteSecondOfFour",
     {"e0", "e1", "e2", "e3"},
     [](const EntryStore &s) { return remove(s, 1); },
     {"e0", "e2", "e3"}},
};

class CrashSafety : public ::testing::TestWithParam<Scenario>
{
protected:
    HookGuard guard;

    // A fresh day with the scenario's entries; entries 1 and 2 have attachment folders.
    static void prepare(const TempWorkdir &work, const EntryStore &store, const QStringList &before)
    {
        for (int i = 0; i < before.size(); ++i) {
            saveText(store, kDay, i, before[i]);
            if (i > 0)
                work.writeFile(QStringLiteral("anna/5.12.2013/diary%1/note.txt").arg(i),
                               before[i].toLatin1());
        }
    }

    int countSteps()
    {
        TempWorkdir work;
        const EntryStore store(makeUser(work, QStringLiteral("anna"), QStringLiteral("pw")));
        prepare(work, store, GetParam().before);
        int steps = 0;
        entryfs::setFileStepHook([&](entryfs::FileStep, const QString &) {
            ++steps;
            return true;
        });
        EXPECT_TRUE(GetParam().action(store));
        entryfs::setFileStepHook({});
        return steps;
    }

    // Runs the action with step k failing (and with crash, every step after it too), then the
    // login clean-up; returns the bodies of the day and whether the action reported success.
    QStringList runFailing(int k, bool crash, bool *reported, QStringList *leftovers)
    {
        TempWorkdir work;
        const EntryStore store(makeUser(work, QStringLiteral("anna"), QStringLiteral("pw")));
        prepare(work, store, GetParam().before);
        int step = 0;
        entryfs::setFileStepHook([&](entryfs::FileStep, const QString &) {
            ++step;
            return crash ? step < k : step != k;
        });
        *reported = GetParam().action(store);
        entryfs::setFileStepHook({});
        if (crash || !*reported) {
            (void)store.cleanUpAfterCrash();
        }
        *leftovers = filesBelow(store.dayFolderPath(kDay))
                         .filter(QRegularExpression("\\.(tmp|bak|del)/?$"));
        return dayBodies(store, kDay);
    }
};

TEST_P(CrashSafety, SingleFailureLeavesOldOrNewState)
{
    const int steps = countSteps();
    ASSERT_GT(steps, 0);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(testing::Message() << "failing step " << k << " of " << steps);
        bool reported = false;
        QStringList leftovers;
        const QStringList state = runFailing(k, false, &reported, &leftovers);
        // A failure reported means nothing changed; success despite a failed step (a leftover that
        // could not be removed) means the whole change is there.
        EXPECT_EQ(state, bodies(reported ? GetParam().after : GetParam().before));
        if (!reported) {
            EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(", ").toStdString();
        }
    }
}

TEST_P(CrashSafety, CrashAtAnyStepIsRepairedAtLogin)
{
    const int steps = countSteps();
    for (int k = 1; k <= steps + 1; ++k) {
        SCOPED_TRACE(testing::Message() << "crash before step " << k << " of " << steps);
        bool reported = false;
        QStringList leftovers;
        const QStringList state = runFailing(k, true, &reported, &leftovers);
        EXPECT_TRUE(state == bodies(GetParam().before) || state == bodies(GetParam().after))
            << state.join(" | ").toStdString();
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(All, CrashSafety, ::testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

// The plain text of a body never reaches the disk, not even for a moment.
TEST(EntryFiles, NoPlainTextOnDiskDuringSaveAndRead)
{
    HookGuard guard;
    TempWorkdir work;
    const EntryStore store(makeUser(work, QStringLiteral("anna"), QStringLiteral("pw")));
    saveText(store, kDay, 0, QStringLiteral("first"));
    QStringList seen;
    auto scan = [&](entryfs::FileStep, const QString &) {
        for (const QString &f : filesBelow(store.dayFolderPath(kDay))) {
            const QByteArray bytes = TempWorkdir::readFile(store.dayFolderPath(kDay) + f);
            if (bytes.contains("SECRET") || bytes.contains("rtf1") || bytes.contains("usrpw"))
                seen.append(f);
        }
        return true;
    };
    entryfs::setFileStepHook(scan);
    OpenedDiary state;
    state.title = QStringLiteral("SECRET title");
    QString error;
    ASSERT_TRUE(store.saveEntry(0, kDay, rtfBody(QStringLiteral("SECRET")), 1, -1, state, &error));
    EntrySecretsUpdate update = EntrySecretsUpdate::password(store, QStringLiteral("SECRET2"));
    ASSERT_TRUE(update.prepare({}, &error));
    scan(entryfs::FileStep::WriteFile, {});
    ASSERT_TRUE(update.commit(&error));
    scan(entryfs::FileStep::WriteFile, {});
    EXPECT_TRUE(seen.isEmpty()) << seen.join(", ").toStdString();
}

} // namespace
