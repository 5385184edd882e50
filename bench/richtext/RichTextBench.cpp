// Reading an entry body of about 30 KB of formatted RTF: text only (search every entry), as a
// document (open an entry) and writing it back (save), beside decrypting the same bytes with the
// file cipher, which every read of a body pays first. The text-only read should stay well under
// the decryption time.
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include "crypto/CipherKey.h"
#include "crypto/TDCP_blowfish.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Paragraphs with changing fonts, sizes, colours, styles, umlauts and a numbered list.
QByteArray formattedBody(qsizetype targetSize)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const QString words
        = QString::fromUtf8("Heute war ein schöner Tag am See, wir haben gegrillt und über "
                            "alles Mögliche geredet – bis spät in die Nacht. ");
    int i = 0;
    while (lrvzq::RichText::saveBytes(doc).size() < targetSize) {
        QTextCharFormat f;
        f.setFontWeight(i % 3 == 0 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(i % 4 == 1);
        f.setFontPointSize(10 + i % 5);
        f.setForeground(QColor::fromHsv((i * 37) % 360, 200, 150));
        c.insertText(words, f);
        c.insertText(words.left(40), QTextCharFormat());
        c.insertBlock();
        if (i % 10 == 5) {
            QTextCursor list(c);
            lrvzq::RichText::setListFormat(list, lrvzq::RichText::ListType::Arabic, 3);
        }
        ++i;
    }
    return lrvzq::RichText::saveBytes(doc);
}

const QByteArray &body()
{
    static const QByteArray bytes = formattedBody(30 * 1024);
    return bytes;
}

void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * body().size());
}

void BM_PlainText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lrvzq::RichText::plainText(body()));
    setBytes(state);
}
BENCHMARK(BM_PlainText);

void BM_LoadDocument(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(lrvzq::RichText::loadBytes(&doc, body()));
    }
    setBytes(state);
}
BENCHMARK(BM_LoadDocument);

void BM_SaveDocument(benchmark::State &state)
{
    QTextDocument doc;
    (void)lrvzq::RichText::loadBytes(&doc, body());
    for (auto _ : state)
        benchmark::DoNotOptimize(lrvzq::RichText::saveBytes(doc));
    setBytes(state);
}
BENCHMARK(BM_SaveDocument);

void BM_BlowfishDecryptSameBytes(benchmark::State &state)
{
    TDCP_blowfish cipher;
    for (auto _ : state) {
        if (!cipher.initWithKeyText(lrvzq::defaultCipherKeyText()))
            state.SkipWithError("cipher");
        benchmark::DoNotOptimize(cipher.decryptBuffer(body()));
        cipher.Burn();
    }
    setBytes(state);
}
BENCHMARK(BM_BlowfishDecryptSameBytes);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("body: %lld bytes of RTF\n", static_cast<long long>(body().size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
