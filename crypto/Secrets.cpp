/*
 * Turns secrets into their stored texts and back, with a cipher object that lives for one call.
 * The single-text functions key it, transform and burn; the run functions share secretRun, which
 * takes the direction as a step.
 */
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

namespace {
template<typename Step> QStringList secretRun(const QStringList &texts, Step step)
{
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey())
        return {};
    QStringList out;
    // List order matters: the one cipher object carries its chaining state from text to text, so
    // results match their inputs by position.
    for (const QString &text : texts)
        out.append(step(cipher, text));
    cipher.Burn();
    return out;
}
} // namespace

QStringList encryptSecretRun(const QStringList &plain)
{
    return secretRun(plain, [](TDCP_blowfish &c, const QString &t) { return c.EncryptString(t); });
}

QStringList decryptSecretRun(const QStringList &stored)
{
    return secretRun(stored, [](TDCP_blowfish &c, const QString &t) { return c.DecryptString(t); });
}

} // namespace lrvzq
