#include "crypto/Wipe.h"

#include <openssl/crypto.h>

#include <atomic>

namespace lrvzq {

namespace {

std::atomic<WipeObserver> g_observer{nullptr};

// The whole allocation of a buffer this string alone holds: the free space before the text and
// the capacity after it.
template<typename String> void overwrite(String &s)
{
    if (!s.isDetached() || s.capacity() == 0)
        return;
    auto &d = s.data_ptr();
    auto *begin = d.data() - d.freeSpaceAtBegin();
    const size_t bytes = size_t(s.capacity()) * sizeof(*begin);
    OPENSSL_cleanse(begin, bytes);
    if (const WipeObserver observer = g_observer.load())
        observer(begin, qsizetype(bytes));
}

} // namespace

void wipe(QString &text)
{
    overwrite(text);
    text.clear();
}

void wipe(QByteArray &bytes)
{
    overwrite(bytes);
    bytes.clear();
}

void setWipeObserver(WipeObserver observer)
{
    g_observer.store(observer);
}

} // namespace lrvzq
