#include "platform/SystemSettings.h"

#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"

namespace lrvzq {

SystemSettings SystemSettings::load(const QString &programDir)
{
    const IniFile ini(withSlash(programDir) + fileName(), IniEncoding::Utf8);
    SystemSettings s;
    // Empty when not set: the cipher then keeps its built-in key text (the Windows versions' one).
    s.cipherKeyText = ini.readString(QStringLiteral("system"), QStringLiteral("cipherkey"));
    s.codePage = ini.readString(QStringLiteral("system"), QStringLiteral("codepage"),
                                QStringLiteral("windows-1252"));
    return s;
}

} // namespace lrvzq
