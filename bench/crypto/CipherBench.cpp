// File cipher throughput: our stream and in-memory forms beside a plain OpenSSL Blowfish-CBC loop
// over the same bytes. Prints ours / plain per size at the end.
#include "crypto/CipherKey.h"
#include "crypto/TDCP_blowfish.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Fills the buffer with a fixed pattern, so runs work on the same bytes. i * 131 alone would
// repeat every 256 bytes; the i >> 8 term shifts each block, so byte 0 is 0 and byte 256 is 1.
QByteArray sampleBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(i * 131 + (i >> 8));
    return data;
}

// One cipher object is shared by the benchmarks that call this and is keyed anew on each call. Its
// chaining state carries over from earlier work, so callers run Reset() before each pass.
TDCP_blowfish &keyedCipher()
{
    static TDCP_blowfish cipher;
    if (!cipher.initWithKeyText(lrvzq::defaultCipherKeyText()))
        std::abort();
    return cipher;
}

void plainCbc(benchmark::State &state, int direction)
{
    QByteArray data = sampleBytes(state.range(0));
    const QByteArray key = QByteArray::fromHex("7100780073006600");
    BF_KEY schedule;
    BF_set_key(&schedule, 8, reinterpret_cast<const unsigned char *>(key.constData()));
    for (auto _ : state) {
        // BF_cbc_encrypt leaves the last cipher block in iv, so it is zeroed again for each pass.
        // The data is not restored: each pass works on the previous result.
        unsigned char iv[8] = {0};
        auto *p = reinterpret_cast<unsigned char *>(data.data());
        // In and out are the same buffer. Encryption works in whole 8-byte blocks and would write
        // past the end for other lengths; 65536 / 8 = 8192 blocks leaves no remainder.
        BF_cbc_encrypt(p, p, long(data.size()), &schedule, iv, direction);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_PlainOpenSslCbc(benchmark::State &state)
{
    plainCbc(state, BF_ENCRYPT);
}

void BM_PlainOpenSslCbcDecrypt(benchmark::State &state)
{
    plainCbc(state, BF_DECRYPT);
}

void BM_EncryptInPlace(benchmark::State &state)
{
    QByteArray data = sampleBytes(state.range(0));
    TDCP_blowfish &cipher = keyedCipher();
    for (auto _ : state) {
        if (!cipher.Reset() || !cipher.encryptInPlace(data))
            state.SkipWithError("cipher failed");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void runStream(benchmark::State &state, bool encrypt)
{
    QByteArray input = sampleBytes(state.range(0));
    QByteArray output;
    output.reserve(input.size());
    QBuffer in(&input);
    QBuffer out(&output);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    TDCP_blowfish &cipher = keyedCipher();
    for (auto _ : state) {
        // Without both rewinds the second pass would find no input left and would append to the
        // output instead of overwriting it.
        in.seek(0);
        out.seek(0);
        if (!cipher.Reset())
            state.SkipWithError("cipher failed");
        const qint64 n = encrypt ? cipher.EncryptStream(in, out, input.size())
                                 : cipher.DecryptStream(in, out, input.size());
        // Only the byte count is checked, not the content: decryption runs over the plain sample
        // pattern, not over real cipher text.
        if (n != input.size())
            state.SkipWithError("short stream");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EncryptStream(benchmark::State &state)
{
    runStream(state, true);
}

void BM_DecryptStream(benchmark::State &state)
{
    runStream(state, false);
}

// printRatios finds runs by name, with these values as text: 64 * 1024 gives "/65536" and 8 * 1024
// * 1024 gives "/8388608". Change its size list along with them.
constexpr int64_t k64KiB = 64 * 1024;
constexpr int64_t k8MiB = 8 * 1024 * 1024;

BENCHMARK(BM_PlainOpenSslCbc)->Arg(k64KiB)->Arg(k8MiB);
BENCHMARK(BM_PlainOpenSslCbcDecrypt)->Arg(k64KiB)->Arg(k8MiB);
BENCHMARK(BM_EncryptInPlace)->Arg(k64KiB)->Arg(k8MiB);
BENCHMARK(BM_EncryptStream)->Arg(k64KiB)->Arg(k8MiB);
BENCHMARK(BM_DecryptStream)->Arg(k64KiB)->Arg(k8MiB);

// Keeps bytes/s per run so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> bytesPerSecond;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            // SetBytesProcessed supplies this counter. Aggregates such as mean or median are left
            // out; with repetitions under one name the last one stays.
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                bytesPerSecond[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        const std::pair<const char *, const char *> pairs[]
            = {{"BM_EncryptInPlace", "BM_PlainOpenSslCbc"},
               {"BM_EncryptStream", "BM_PlainOpenSslCbc"},
               {"BM_DecryptStream", "BM_PlainOpenSslCbcDecrypt"}};
        for (const char *size : {"65536", "8388608"}) {
            for (const auto &[ours, plainName] : pairs) {
                const auto it = bytesPerSecond.find(std::string(ours) + "/" + size);
                const auto plain = bytesPerSecond.find(std::string(plainName) + "/" + size);
                // A benchmark filter can leave out either side; such a pair is skipped, and the
                // test for zero guards the division. With ours at 90 MB/s and plain at 120 MB/s
                // the ratio is 0.750.
                if (it == bytesPerSecond.end() || plain == bytesPerSecond.end()
                    || plain->second <= 0)
                    continue;
                std::printf("ratio %s/%s vs %s: %.3f (%.1f MB/s vs %.1f MB/s)\n", ours, size,
                            plainName, it->second / plain->second, it->second / 1e6,
                            plain->second / 1e6);
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
