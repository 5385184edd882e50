// Feeds arbitrary bytes to the RTF reader (document and plain-text paths) and writes the result
// back, so that the writer sees whatever the reader can build.
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"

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
    QTextDocument doc;
    if (!lrvzq::RichText::loadBytes(&doc, bytes))
        return 0;
    const QByteArray written = lrvzq::RichText::saveBytes(doc);
    QTextDocument again;
    (void)lrvzq::RichText::loadBytes(&again, written);
    return 0;
}
