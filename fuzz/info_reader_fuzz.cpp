// Feeds arbitrary bytes to the entry information reader, both as the decrypted text and as an
// encrypted file, and checks that what the writer renders from the record reads back the same.
#include "entries/EntryFileOps.h"
#include "entries/EntryInfo.h"
#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void checkRoundTrip(const lrvzq::EntryInfo &info, const QString &section)
{
    const lrvzq::EntryInfo back
        = lrvzq::parseEntryInfo(lrvzq::renderEntryInfo(info, section), section);
    const bool same
        = back.filever_int == info.filever_int && back.usrname == info.usrname.trimmed()
          && back.addindex == info.addindex
          && (info.filever_int <= 3 || back.bg_color == info.bg_color); // colour: generation 4+
    // Values with line breaks or surrounding blanks change on the way; the keys above cannot.
    if (!same && !info.usrname.contains(QLatin1Char('\n'))
        && !info.usrname.contains(QLatin1Char('\r'))) {
        std::fprintf(stderr,
                     "round trip changed the record: filever_int %d/%d usrname '%s'/'%s' addindex "
                     "%d/%d bg_color %d/%d\n",
                     info.filever_int, back.filever_int, qPrintable(info.usrname),
                     qPrintable(back.usrname), info.addindex, back.addindex, info.bg_color,
                     back.bg_color);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = lrvzq::CodePage::decode(bytes);
    // The section the text names itself, so the parser gets past the section match.
    QString section = QStringLiteral("5.12.2013");
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 1)
            section = text.mid(1, close - 1);
    }
    const lrvzq::EntryInfo info = lrvzq::parseEntryInfo(text, section);
    (void)lrvzq::aboutEntryFrom(info);
    if (!section.contains(QLatin1Char('\n')) && !section.contains(QLatin1Char('\r'))
        && !section.contains(QLatin1Char(']')) && section.trimmed() == section)
        checkRoundTrip(info, section);
    (void)lrvzq::parseEntryInfo(lrvzq::CodePage::decode(lrvzq::entryfs::decryptBytes(bytes)),
                                section);
    return 0;
}
