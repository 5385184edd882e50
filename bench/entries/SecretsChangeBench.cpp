// A password change over a generated ten-year diary, beside its bound: decrypting and encrypting
// again every body in memory (what re-encrypting the whole diary would cost without touching the
// disk). The change itself rewrites only the information files, so it should stay well below.
//   BM_ChangePassword/N       the use case on N entries; counters boundMs and ratio (bound measured
//                             in the same run, just before)
//   BM_ReencryptBodies/N      the bound alone
//   BM_ChangePasswordFsyncEachFile/1000   the earlier way, each file and folder flushed on its own
#include "bench/entries/DiaryGenerator.h"

#include "document/AccountUseCases.h"
#include "entries/EntryFileOps.h"
#include "entries/EntryStore.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lrvzq;

namespace {

// A working directory with one account holding the first `entries` entries of the generated diary:
// bodies are hard links (a password change never writes them), information files are copies.
struct BenchAccount
{
    QString workingdir;
    LoggedInUser user;
    diaryResults all;
};

bool copyEntries(const LoggedInUser &from, const LoggedInUser &to, int entries)
{
    const EntryStore source(from);
    const EntryStore target(to);
    diaryResults all;
    source.listAllEntries(nullptr, &all);
    for (qsizetype i = 0; i < all.size() && i < entries; ++i) {
        const diaryResult &r = all[i];
        QDir().mkpath(target.dayFolderPath(r.datum));
        QString error;
        if (!entryfs::linkFile(source.bodyPath(r.datum, r.entry), target.bodyPath(r.datum, r.entry),
                               &error)
            || !QFile::copy(source.infoPath(r.datum, r.entry), target.infoPath(r.datum, r.entry))) {
            std::fprintf(stderr, "bench: %s\n", qPrintable(error));
            return false;
        }
    }
    return true;
}

const BenchAccount &account(int entries)
{
    static QMap<int, BenchAccount> accounts;
    auto it = accounts.find(entries);
    if (it != accounts.end())
        return *it;
    const bench::GeneratedDiary &diary = []() -> const bench::GeneratedDiary & {
        static const bench::GeneratedDiary d = bench::generatedDiary();
        return d;
    }();
    BenchAccount a;
    // Beside the generated diary, so that the links stay on its file system.
    a.workingdir = QDir::cleanPath(diary.user.userdir + QStringLiteral("/../../"))
                   + QStringLiteral("/lrvzq-bench-secrets-%1/").arg(entries);
    QDir(a.workingdir).removeRecursively();
    a.user = diary.user;
    a.user.userdir = a.workingdir + a.user.username + QLatin1Char('/');
    QDir().mkpath(a.user.userdir);
    if (!copyEntries(diary.user, a.user, entries))
        a.user.userdir.clear();
    EntryStore(a.user).listAllEntries(nullptr, &a.all);
    return *accounts.insert(entries, a);
}

// The bound: every body read, decrypted and encrypted again in memory.
qint64 reencryptBodies(const BenchAccount &a)
{
    const EntryStore store(a.user);
    qint64 bytes = 0;
    for (const diaryResult &r : a.all) {
        QByteArray data;
        QString error;
        if (!entryfs::readWholeFile(store.bodyPath(r.datum, r.entry), &data, &error)
            || !entryfs::decryptInPlace(data) || !entryfs::encryptInPlace(data))
            return -1;
        benchmark::DoNotOptimize(data.data());
        bytes += data.size();
    }
    return bytes;
}

double boundMs(const BenchAccount &a)
{
    double best = 0;
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer t;
        t.start();
        reencryptBodies(a);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

void BM_ReencryptBodies(benchmark::State &state)
{
    const BenchAccount &a = account(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = reencryptBodies(a);
    if (bytes < 0)
        state.SkipWithError("a body could not be read");
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.counters["entries"] = double(a.all.size());
}

void BM_ChangePassword(benchmark::State &state)
{
    const BenchAccount &a = account(int(state.range(0)));
    const double bound = boundMs(a);
    LoggedInUser user = a.user;
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        const QString next = user.userpw + QLatin1Char('x');
        QString error;
        t.start();
        if (!changeUserPassword(a.workingdir, user, next, {}, &error))
            state.SkipWithError(qPrintable(error));
        ns += t.nsecsElapsed();
    }
    const double ms = double(ns) / 1e6 / double(state.iterations());
    state.counters["entries"] = double(a.all.size());
    state.counters["boundMs"] = bound;
    state.counters["ratio"] = ms / bound;
}

// The earlier way, for the before and after: each new information file flushed, renamed into place,
// and its folder flushed, one entry after the other.
void BM_ChangePasswordFsyncEachFile(benchmark::State &state)
{
    const BenchAccount &a = account(int(state.range(0)));
    const EntryStore store(a.user);
    int round = 0;
    for (auto _ : state) {
        const QString next = QStringLiteral("pw-%1").arg(++round);
        for (const diaryResult &r : a.all) {
            const QString path = store.infoPath(r.datum, r.entry);
            QByteArray bytes;
            QString error;
            if (!entryfs::readWholeFile(path, &bytes, &error))
                state.SkipWithError("unreadable information file");
            QStringList lines = IniFile::splitLines(CodePage::decode(entryfs::decryptBytes(bytes)));
            IniFile::setValue(lines, dayFolderName(r.datum), QStringLiteral("usrpw"), next);
            const QByteArray out = entryfs::encryptBytes(CodePage::encode(IniFile::join(lines)));
            if (!entryfs::writeFileDurably(path + QStringLiteral(".tmp"), out, &error)
                || !entryfs::renameReplacing(path + QStringLiteral(".tmp"), path, &error))
                state.SkipWithError(qPrintable(error));
        }
    }
    state.counters["entries"] = double(a.all.size());
}

BENCHMARK(BM_ReencryptBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChangePassword)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ChangePasswordFsyncEachFile)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (account(10000).user.userdir.isEmpty() || account(1000).user.userdir.isEmpty())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
