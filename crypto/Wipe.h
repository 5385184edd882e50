#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace lrvzq {

// Overwrites the characters where they lie (the unused capacity too, which may still hold an
// earlier, longer text) and empties the string. A buffer that another copy still shares, and
// static text, are left alone and only let go of: the other holder still reads it and wipes it when
// it lets go in turn, while writing through data() would detach and leave the original behind.
void wipe(QString &text);
void wipe(QByteArray &bytes);

// Called with each buffer wipe() overwrote, after the overwrite and before the buffer is freed, so
// tests can check that the last copy of a secret was wiped without reading freed memory.
using WipeObserver = void (*)(const void *begin, qsizetype bytes);
void setWipeObserver(WipeObserver observer);

// A password or security answer held in memory: the text is wiped when the string lets go of it
// (destroyed, given another text, cleared), so the last copy of a secret leaves no trace behind.
class SecretString : public QString
{
public:
    SecretString() = default;
    SecretString(const QString &text)
        : QString(text)
    {
    }
    SecretString(QString &&text) noexcept
        : QString(std::move(text))
    {
    }
    SecretString(const SecretString &) = default;
    SecretString(SecretString &&) noexcept = default;
    ~SecretString() { wipe(*this); }

    SecretString &operator=(const SecretString &other) { return assign(QString(other)); }
    SecretString &operator=(SecretString &&other) noexcept
    {
        return assign(std::move(static_cast<QString &>(other)));
    }
    SecretString &operator=(const QString &other) { return assign(QString(other)); }
    SecretString &operator=(QString &&other) noexcept { return assign(std::move(other)); }

    void clear() { wipe(*this); }

    // A copy with a buffer of its own, so that wiping it does not depend on other holders (the
    // text of a password field, for one).
    static SecretString copyOf(const QString &text)
    {
        return QString(text.constData(), text.size());
    }

private:
    SecretString &assign(QString &&next) noexcept
    {
        wipe(*this);
        QString::operator=(std::move(next));
        return *this;
    }
};

} // namespace lrvzq
