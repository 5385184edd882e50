// Entry store speed on a generated ten-year diary, each figure beside the plain decryption of the
// same files:
//   listing all entries (with and without reading every title) / decrypting every information file
//   opening one entry into a document / decrypting its two files
//   reading every body as plain text (with all checks) / decrypting every entry's two files
#include "bench/entries/DiaryGenerator.h"

#include "crypto/TDCP_blowfish.h"
#include "entries/EntryBody.h"
#include "entries/EntryStore.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace lrvzq;

namespace {

const bench::GeneratedDiary &diary()
{
    static const bench::GeneratedDiary d = bench::generatedDiary();
    return d;
}

const diaryResults &allEntries()
{
    static const diaryResults all = [] {
        diaryResults r;
        EntryStore(diary().user).listAllEntries(nullptr, &r);
        return r;
    }();
    return all;
}

// The plain work, as cheap as it gets: read the file and decrypt it with a cipher keyed once (reset
// to the initial chaining value per file, the state a fresh key set-up gives).
qint64 decryptFile(const QString &path)
{
    static TDCP_blowfish cipher;
    if (!cipher.isInitialized() && !cipher.initWithProgramKey())
        return 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QByteArray data = f.readAll();
    if (!cipher.Reset() || !cipher.decryptInPlace(data))
        return 0;
    benchmark::DoNotOptimize(data.data());
    return data.size();
}

void setBytes(benchmark::State &state, qint64 bytesPerIteration)
{
    state.SetBytesProcessed(qint64(state.iterations()) * bytesPerIteration);
}

void BM_ListAllEntries(benchmark::State &state)
{
    const EntryStore store(diary().user);
    for (auto _ : state) {
        QStringList captions;
        diaryResults results;
        store.listAllEntries(&captions, &results);
        benchmark::DoNotOptimize(results.size());
    }
    state.counters["entries"] = double(allEntries().size());
}

void BM_ListAllEntriesWithTitles(benchmark::State &state)
{
    const EntryStore store(diary().user);
    for (auto _ : state) {
        QStringList captions;
        diaryResults results;
        store.listAllEntries(&captions, &results);
        for (const diaryResult &r : results)
            benchmark::DoNotOptimize(store.readEntryInfo(r.datum, r.entry).info.title.size());
    }
}

void BM_DecryptAllInfoFiles(benchmark::State &state)
{
    const EntryStore store(diary().user);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const diaryResult &r : allEntries())
            bytes += decryptFile(store.infoPath(r.datum, r.entry));
    }
    setBytes(state, bytes);
}

// A large entry (the biggest of the first hundred) for the single-entry figures.
diaryResult largeEntry()
{
    const EntryStore store(diary().user);
    diaryResult best = allEntries().first();
    qint64 bestSize = 0;
    for (qsizetype i = 0; i < 100 && i < allEntries().size(); ++i) {
        const qint64 size
            = QFile(store.bodyPath(allEntries()[i].datum, allEntries()[i].entry)).size();
        if (size > bestSize) {
            bestSize = size;
            best = allEntries()[i];
        }
    }
    return best;
}

void BM_OpenOneEntry(benchmark::State &state)
{
    const EntryStore store(diary().user);
    const diaryResult e = largeEntry();
    OpenedDiary opened;
    for (auto _ : state) {
        QTextDocument doc;
        const EntryReadResult r = store.openEntry(e.entry, e.datum, &doc, opened);
        if (!r.ok())
            state.SkipWithError("entry did not open");
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["bodyKB"] = double(QFile(store.bodyPath(e.datum, e.entry)).size()) / 1024;
}

// The two parts of opening: the checked read, and building the document from the plain body.
void BM_ReadOneEntryChecked(benchmark::State &state)
{
    const EntryStore store(diary().user);
    const diaryResult e = largeEntry();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.readEntry(e.datum, e.entry).body.size());
}

void BM_BuildDocumentFromBody(benchmark::State &state)
{
    const EntryStore store(diary().user);
    const diaryResult e = largeEntry();
    const QByteArray body = store.readEntry(e.datum, e.entry).body;
    for (auto _ : state) {
        QTextDocument doc;
        QString error;
        if (!entrybody::loadInto(&doc, body, 16777215, &error))
            state.SkipWithError("body did not load");
        benchmark::DoNotOptimize(doc.characterCount());
    }
}

void BM_DecryptOneEntryFiles(benchmark::State &state)
{
    const EntryStore store(diary().user);
    const diaryResult e = largeEntry();
    for (auto _ : state) {
        decryptFile(store.infoPath(e.datum, e.entry));
        decryptFile(store.bodyPath(e.datum, e.entry));
    }
}

void BM_ReadAllBodiesAsPlainText(benchmark::State &state)
{
    const EntryStore store(diary().user);
    qint64 chars = 0;
    for (auto _ : state) {
        chars = 0;
        for (const diaryResult &r : allEntries()) {
            const EntryReadResult read = store.readEntry(r.datum, r.entry);
            chars += entrybody::plainText(read.body).size();
        }
    }
    state.counters["textMB"] = double(chars) * 2 / (1024 * 1024);
}

// The same through readPlainTexts, on one thread and on every core.
void BM_ReadPlainTexts(benchmark::State &state)
{
    const EntryStore store(diary().user);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.readPlainTexts(allEntries(), int(state.range(0))).size());
}

// The checked read alone (information file, owner, password, both digests, body decryption), to
// see where the plain-text figure goes.
void BM_ReadAllEntriesChecked(benchmark::State &state)
{
    const EntryStore store(diary().user);
    for (auto _ : state) {
        for (const diaryResult &r : allEntries())
            benchmark::DoNotOptimize(store.readEntry(r.datum, r.entry).body.size());
    }
}

void BM_DecryptAllEntryFiles(benchmark::State &state)
{
    const EntryStore store(diary().user);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const diaryResult &r : allEntries()) {
            bytes += decryptFile(store.infoPath(r.datum, r.entry));
            bytes += decryptFile(store.bodyPath(r.datum, r.entry));
        }
    }
    setBytes(state, bytes);
}

BENCHMARK(BM_ListAllEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllEntriesWithTitles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecryptAllInfoFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenOneEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOneEntryChecked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDocumentFromBody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptOneEntryFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllBodiesAsPlainText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPlainTexts)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ReadAllEntriesChecked)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecryptAllEntryFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (diary().entries == 0)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
