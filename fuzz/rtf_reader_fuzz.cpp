// Feeds arbitrary bytes to the RTF reader (document and plain-text paths), prints the document as
// lrvzq entry show does, and writes the result back, so that the writer sees whatever the reader
// can build. Run by scripts/run-fuzzers.sh with -rss_limit_mb=2048: the reader's limits
// (richtext/BodyLimits.h) keep every input far below it.
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"
#include "richtext/StreamedOutput.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_reader_fuzz";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!lrvzq::RtfReader::isRtf(bytes))
        bytes.prepend("{\\rtf1 ");
    (void)lrvzq::RichText::plainText(bytes);
    qsizetype printed = 0;
    const lrvzq::RichText::WriteText count = [&printed](QStringView s) { printed += s.size(); };
    lrvzq::RichText::writePlainText(bytes, QStringLiteral("windows-1252"), count);
    QTextDocument doc;
    if (!lrvzq::RichText::loadBytes(&doc, bytes))
        return 0;
    lrvzq::RichText::writeHtml(doc, count);
    const QByteArray written = lrvzq::RichText::saveBytes(doc);
    QTextDocument again;
    (void)lrvzq::RichText::loadBytes(&again, written);
    return 0;
}
