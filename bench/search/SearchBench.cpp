// Searching the generated ten-year diary, each figure beside its bound:
//   BM_DecryptEveryBody     reading and decrypting every body on one core: the base of the ratios
//   BM_FullSearch/1         a whole search on one worker     (ratio to the base, bound 1.3)
//   BM_FullSearch/2         a whole search on two workers    (ratio to the base, bound 0.75)
//   BM_FirstHit             from the command (listing included) to the first hit of a common word
//                           in the window's hands (bound 100 ms)
//   BM_CachedSearch         a whole search with a current search cache (bound 500 ms)
// Run bin/lrvzq_search_bench from a Release build.
#include "bench/entries/DiaryGenerator.h"

#include "crypto/TDCP_blowfish.h"
#include "entries/EntryStore.h"
#include "search/SearchSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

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

double g_baseMs = 0; // BM_DecryptEveryBody, per iteration

double msPerIteration(const benchmark::State &state, const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6 / double(state.iterations());
}

void BM_DecryptEveryBody(benchmark::State &state)
{
    const EntryStore store(diary().user);
    const diaryResults all = listing();
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey()) {
        state.SkipWithError("no cipher key");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (const diaryResult &r : all) {
            QFile f(store.bodyPath(r.datum, r.entry));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QByteArray data = f.readAll();
            if (cipher.Reset() && cipher.decryptInPlace(data))
                benchmark::DoNotOptimize(data.data());
        }
    }
    g_baseMs = msPerIteration(state, clock);
    state.counters["entries"] = double(all.size());
}
BENCHMARK(BM_DecryptEveryBody)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FullSearch(benchmark::State &state)
{
    const EntryStore store(diary().user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    const diaryResults all = listing();
    qsizetype hits = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        hits = searchEntries(store, request, all, {}, int(state.range(0))).size();
    const double ms = msPerIteration(state, clock);
    state.counters["hits"] = double(hits);
    state.counters["ratio"] = g_baseMs > 0 ? ms / g_baseMs : 0;
    state.counters["bound"] = state.range(0) == 1 ? kOneWorkerBound : kTwoWorkersBound;
}
BENCHMARK(BM_FullSearch)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A full search with a cache that is current (brought up to date by a first run).
void BM_CachedSearch(benchmark::State &state)
{
    const EntryStore store(diary().user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    (void)searchDiaryCached(store, request);
    qsizetype hits = 0;
    for (auto _ : state)
        hits = searchDiaryCached(store, request).size();
    state.counters["hits"] = double(hits);
    state.counters["boundMs"] = kCachedBoundMs;
}
BENCHMARK(BM_CachedSearch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FirstHit(benchmark::State &state)
{
    const EntryStore store(diary().user);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        SearchSession session;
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
BENCHMARK(BM_FirstHit)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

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
