// Cutting a 50 KB entry into book pages (430 x 540, the shipped designs' page) beside its bound of
// 50 ms: the book view does it while the busy window shows, and again for every entry or day the
// reader moves to. Exit status 1 when the figure is over the bound.
#include "richtext/RichTextIo.h"
#include "views/BookPages.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr double kBoundMs = 50;
const QSize kPage(430, 540);

// About 50 KB of RTF: paragraphs of changing length, sizes and styles.
const QByteArray &entry()
{
    static const QByteArray bytes = [] {
        QTextDocument doc;
        QTextCursor c(&doc);
        const QString words
            = QString::fromUtf8("Heute war ein schöner Tag am See, wir haben gegrillt und über "
                                "alles Mögliche geredet – bis spät in die Nacht. ");
        for (int i = 0; lrvzq::RichText::saveBytes(doc).size() < 50 * 1024; ++i) {
            QTextCharFormat f;
            f.setFontPointSize(9 + i % 4);
            f.setFontWeight(i % 5 == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(i % 7 == 3);
            c.insertText(words.repeated(1 + i % 4), f);
            c.insertBlock();
        }
        return lrvzq::RichText::saveBytes(doc);
    }();
    return bytes;
}

void BM_PaginateEntry(benchmark::State &state)
{
    qsizetype pages = 0;
    for (auto _ : state) {
        const QList<QByteArray> result = lrvzq::paginateEntry(entry(), kPage);
        pages = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["entryKB"] = double(entry().size()) / 1024;
    state.counters["pages"] = double(pages);
    state.counters["bound_ms"] = kBoundMs;
}
BENCHMARK(BM_PaginateEntry)->Unit(benchmark::kMillisecond);

// Remembers the figure so that it can be set beside its bound after the table.
class BoundReporter : public benchmark::ConsoleReporter
{
public:
    double ms = -1;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                ms = run.GetAdjustedRealTime(); // in the benchmark's unit, milliseconds
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool ok = reporter.ms >= 0 && reporter.ms <= kBoundMs;
    std::printf("paginate %.0f KB entry: %.1f ms, bound %.0f ms: %s\n",
                double(entry().size()) / 1024, reporter.ms, kBoundMs, ok ? "within" : "OVER");
    return ok ? 0 : 1;
}
