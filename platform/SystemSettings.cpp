#include "SystemSettings.h"

#include "IniFile.h"
#include "SpecialFolders.h"

namespace lrvzq {

namespace {
// The key text every Windows version used; files written by them decrypt only with it.
const char kDefaultKeyText[] = "qxsfyab_ha_qtkpplbsvk35326728745141&GF";
} // namespace

SystemSettings SystemSettings::load(const QString &programDir)
{
    const IniFile ini(withSlash(programDir) + fileName(), IniEncoding::Utf8);
    SystemSettings s;
    s.cipherKeyText = ini.readString(QStringLiteral("system"), QStringLiteral("cipherkey"),
                                     QString::fromLatin1(kDefaultKeyText));
    if (s.cipherKeyText.isEmpty())
        s.cipherKeyText = QString::fromLatin1(kDefaultKeyText);
    s.codePage = ini.readString(QStringLiteral("system"), QStringLiteral("codepage"),
                                QStringLiteral("windows-1252"));
    return s;
}

} // namespace lrvzq
