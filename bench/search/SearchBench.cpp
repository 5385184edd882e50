// Searching the generated ten-year diary, each figure beside its bound:
//   BM_DecryptEveryBody     reading and decrypting every body on one core: the base of the ratios
//   BM_CheckedDecrypt/0     the same with both digests of every body taken (ratio to the base)
//   BM_CheckedDecrypt/1     every entry read as the search reads it, without its text: information
//                           file, owner, password and digest checks, body decrypted (ratio to the
//                           base; what a one-worker search cannot go below)
//   BM_FullSearch/1         a whole search on one worker     (ratio to the base, bound 1.3)
//   BM_FullSearch/2         a whole search on two workers    (ratio to the base, bound 0.75)
//   BM_SearchPhases         where a search without the cache spends its time on one core: entry
//                           reads with every check, plain text of the bodies, matching (ms each)
//   BM_FirstHit/0           from the command (listing included) to the first hit of a common word
//                           in the window's hands (bound 100 ms)
//   BM_FirstHit/1           the same as the window searches: with the cache, its key derived at
//                           login
//   BM_CachedSearch         a whole search with a current search cache (bound 500 ms), the key
//                           derived earlier in the session
//   BM_CachedSearchNewKey   the same as the first search of a session: scrypt included
//   BM_CachePhases          where a cached search spends its time, each phase alone on one core
// The machine may be shared: cpuMs (user and system time of the process per iteration) is beside
// each wall time, and the ratios are also given in CPU time (cpuRatio).
// Run bin/lrvzq_search_bench from a Release build.
#include "bench/entries/DiaryGenerator.h"

#include "crypto/Digests.h"
#include "crypto/TDCP_blowfish.h"
#include "entries/EntryBody.h"
#include "entries/EntryStore.h"
#include "search/EntryMatch.h"
#include "search/SearchCache.h"
#include "search/SearchSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace lrvzq;

namespace {

constexpr double kOneWorkerBound = 1.3;
constexpr double kTwoWorkersBound = 0.75;
constexpr double kFirstHitBoundMs = 100;
constexpr double kCachedBoundMs = 500;

const bench::GeneratedDiary &diary()
{
    static const bench::GeneratedDiary d = bench::generatedDiary();
    return d;
}

diaryResults listing()
{
    diaryResults all;
    EntryStore(diary().user).listAllEntries(nullptr, &all);
    return all;
}

double g_baseMs = 0;    // BM_DecryptEveryBody, per iteration
double g_baseCpuMs = 0; // the same in CPU time

double msPerIteration(const benchmark::State &state, const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6 / double(state.iterations());
}

// User and system time of the whole process (every thread), in ms.
double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
           + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The ratios of a figure to the base, in wall and in CPU time.
void setRatios(benchmark::State &state, double ms, double cpuMs)
{
    state.counters["ratio"] = g_baseMs > 0 ? ms / g_baseMs : 0;
    state.counters["cpuMs"] = cpuMs;
    // On one worker the CPU time is the time an unloaded core would take.
    state.counters["cpuRatio"] = g_baseCpuMs > 0 ? cpuMs / g_baseCpuMs : 0;
}

enum class Pass { Decrypt, DigestsAndDecrypt, StoreRead };

// Every body once per iteration; the number read whole (every check passed). Per iteration: wall
// ms in *ms, CPU ms in *cpuMs.
qsizetype readEveryBody(benchmark::State &state, Pass pass, double *ms, double *cpuMs)
{
    const EntryStore store(diary().user);
    const diaryResults all = listing();
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey()) {
        state.SkipWithError("no cipher key");
        return 0;
    }
    qsizetype read = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        read = 0;
        for (const diaryResult &r : all) {
            if (pass == Pass::StoreRead) {
                const EntryReadResult e = store.readEntry(r.datum, r.entry);
                read += e.ok();
                benchmark::DoNotOptimize(e.body.data());
                continue;
            }
            QFile f(store.bodyPath(r.datum, r.entry));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QByteArray data = f.readAll();
            if (pass == Pass::DigestsAndDecrypt
                && (sha1OfBytes(data).isEmpty() || md5OfBytes(data).isEmpty()))
                continue;
            read += cipher.Reset() && cipher.decryptInPlace(data);
            benchmark::DoNotOptimize(data.data());
        }
    }
    *ms = msPerIteration(state, clock);
    *cpuMs = (processCpuMs() - cpu0) / double(state.iterations());
    return read;
}

void BM_DecryptEveryBody(benchmark::State &state)
{
    const qsizetype read = readEveryBody(state, Pass::Decrypt, &g_baseMs, &g_baseCpuMs);
    state.counters["entries"] = double(read);
    state.counters["cpuMs"] = g_baseCpuMs;
}
BENCHMARK(BM_DecryptEveryBody)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Read, digests and decryption alone: the floor of a search that checks every body.
void BM_CheckedDecrypt(benchmark::State &state)
{
    double ms = 0, cpuMs = 0;
    const qsizetype read = readEveryBody(
        state, state.range(0) ? Pass::StoreRead : Pass::DigestsAndDecrypt, &ms, &cpuMs);
    state.counters["read"] = double(read);
    setRatios(state, ms, cpuMs);
}
BENCHMARK(BM_CheckedDecrypt)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_FullSearch(benchmark::State &state)
{
    const EntryStore store(diary().user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    const diaryResults all = listing();
    qsizetype hits = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = processCpuMs();
    for (auto _ : state)
        hits = searchEntries(store, request, all, {}, int(state.range(0))).size();
    const double ms = msPerIteration(state, clock);
    const double cpuMs = (processCpuMs() - cpu0) / double(state.iterations());
    state.counters["hits"] = double(hits);
    setRatios(state, ms, cpuMs);
    state.counters["bound"] = state.range(0) == 1 ? kOneWorkerBound : kTwoWorkersBound;
}
BENCHMARK(BM_FullSearch)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The steps of SearchRun's read of an entry, a day at a time so the clock is read seldom.
void BM_SearchPhases(benchmark::State &state)
{
    const EntryStore store(diary().user);
    const diaryResults all = listing();
    const QString word = QStringLiteral("garden");
    double readMs = 0, textMs = 0, matchMs = 0;
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (qsizetype i = 0; i < all.size();) {
            qsizetype end = i + 1;
            while (end < all.size() && all[end].datum == all[i].datum)
                ++end;
            double t = processCpuMs();
            const auto next = [&t](double &phase) {
                const double now = processCpuMs();
                phase += now - t;
                t = now;
            };
            QList<QByteArray> bodies;
            for (qsizetype k = i; k < end; ++k)
                bodies.append(store.readEntry(all[k].datum, all[k].entry).body);
            next(readMs);
            QStringList texts;
            for (const QByteArray &body : std::as_const(bodies))
                texts.append(entrybody::plainText(body));
            next(textMs);
            for (const QString &text : std::as_const(texts)) {
                const qsizetype at = matchPosition(text, word, false);
                hits += at >= 0;
                benchmark::DoNotOptimize(excerptAround(text, at, word.size()));
            }
            next(matchMs);
            i = end;
        }
    }
    const double n = double(state.iterations());
    state.counters["readMs"] = readMs / n;
    state.counters["textMs"] = textMs / n;
    state.counters["matchMs"] = matchMs / n;
    state.counters["textRatio"] = g_baseCpuMs > 0 ? textMs / n / g_baseCpuMs : 0;
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SearchPhases)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A full search with a cache that is current (brought up to date by a first run).
void cachedSearch(benchmark::State &state, bool newKey)
{
    const EntryStore store(diary().user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    (void)searchDiaryCached(store, request);
    qsizetype hits = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        if (newKey) {
            state.PauseTiming();
            SearchCache::forgetKeys();
            state.ResumeTiming();
        }
        const double cpu0 = processCpuMs();
        hits = searchDiaryCached(store, request).size();
        cpuMs += processCpuMs() - cpu0;
    }
    state.counters["hits"] = double(hits);
    state.counters["cpuMs"] = cpuMs / double(state.iterations());
    state.counters["boundMs"] = kCachedBoundMs;
}

void BM_CachedSearch(benchmark::State &state)
{
    cachedSearch(state, false);
}
BENCHMARK(BM_CachedSearch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CachedSearchNewKey(benchmark::State &state)
{
    cachedSearch(state, true);
}
BENCHMARK(BM_CachedSearchNewKey)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The phases of a cached search one after the other on this thread (CPU ms of the process).
void BM_CachePhases(benchmark::State &state)
{
    const bench::GeneratedDiary &d = diary();
    const EntryStore store(d.user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    (void)searchDiaryCached(store, request);
    const Utf8Matcher matcher(request.text, false);
    double loadMs = 0, keyMs = 0, statMs = 0, unpackMs = 0, scanMs = 0;
    qsizetype hits = 0;
    for (auto _ : state) {
        double t = processCpuMs();
        const auto next = [&t](double &phase) {
            const double now = processCpuMs();
            phase += now - t;
            t = now;
        };
        SearchCache::forgetKeys();
        (void)SearchCache::load(d.user);
        next(keyMs);
        const SearchCache cache = SearchCache::load(d.user);
        next(loadMs);
        std::vector<std::vector<EntryStamp>> stamps;
        const DayStamper stamper(d.user.userdir);
        for (const qint64 jd : cache.days())
            stamps.push_back(stamper.stamps(QDate::fromJulianDay(jd)));
        next(statMs);
        SearchCache::BlockReader reader;
        qsizetype bytes = 0;
        for (const qint64 jd : cache.days())
            bytes += reader.read(cache, *cache.day(jd)).size();
        next(unpackMs);
        // Again with the scan: the difference is the scan.
        hits = 0;
        for (const qint64 jd : cache.days()) {
            const SearchCache::Day &day = *cache.day(jd);
            const QByteArrayView block = reader.read(cache, day);
            for (const SearchCache::Entry &e : day.entries)
                hits += matcher.find(block.sliced(e.offset, e.length), false).byteAt >= 0;
        }
        next(scanMs);
        benchmark::DoNotOptimize(bytes);
    }
    const double n = double(state.iterations());
    state.counters["scryptMs"] = (keyMs - loadMs) / n;
    state.counters["indexMs"] = loadMs / n;
    state.counters["statMs"] = statMs / n;
    state.counters["readUnpackMs"] = unpackMs / n;
    state.counters["scanMs"] = (scanMs - unpackMs) / n;
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_CachePhases)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FirstHit(benchmark::State &state)
{
    const EntryStore store(diary().user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (state.range(0)) {
            state.PauseTiming();
            (void)searchDiaryCached(store, request);
            // As in the window: the key was derived at login.
            SearchCache::forgetKeys();
            SearchCache::prepareKeyInBackground(store.user());
            SearchCache::waitForSaves();
            state.ResumeTiming();
            clock.restart();
        }
        SearchSession session;
        session.setUseCache(state.range(0) != 0);
        QEventLoop loop;
        double firstMs = -1;
        QObject::connect(&session, &SearchSession::hitFound, [&](const SearchHit &) {
            if (firstMs < 0)
                firstMs = clock.nsecsElapsed() / 1e6;
            session.cancel();
        });
        QObject::connect(&session, &SearchSession::finished, &loop, &QEventLoop::quit);
        session.start(store, request); // listed while it runs, as the window does
        loop.exec();
        worstMs = qMax(worstMs, firstMs);
    }
    state.counters["worstMs"] = worstMs;
    state.counters["boundMs"] = kFirstHitBoundMs;
}
BENCHMARK(BM_FirstHit)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    diary(); // generated (or found in the cache) before any clock runs
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
