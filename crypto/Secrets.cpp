#include "crypto/Secrets.h"

#include "crypto/TDCP_blowfish.h"

namespace lrvzq {

QString encryptSecret(const QString &plain)
{
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey())
        return {};
    const QString stored = cipher.EncryptString(plain);
    cipher.Burn();
    return stored;
}

QString decryptSecret(const QString &stored)
{
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey())
        return {};
    const QString plain = cipher.DecryptString(stored);
    cipher.Burn();
    return plain;
}

} // namespace lrvzq
