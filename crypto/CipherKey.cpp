/*
 * Keeps one key text for the whole process behind a mutex, starting from the built-in default;
 * readers get their own QString, so a later change leaves texts already handed out as they were.
 */
#include "crypto/CipherKey.h"

#include <QMutex>
#include <QMutexLocker>

namespace lrvzq {

namespace {

QMutex &keyMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &currentKeyText()
{
    static QString text = defaultCipherKeyText();
    return text;
}

} // namespace

QString defaultCipherKeyText()
{
    return QStringLiteral("qxsfyab_ha_qtkpplbsvk35326728745141&GF");
}

QString cipherKeyText()
{
    QMutexLocker lock(&keyMutex());
    return currentKeyText();
}

void setCipherKeyText(const QString &keyText)
{
    QMutexLocker lock(&keyMutex());
    currentKeyText() = keyText.isEmpty() ? defaultCipherKeyText() : keyText;
}

} // namespace lrvzq
