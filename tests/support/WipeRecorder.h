#pragma once

#include "crypto/Wipe.h"

#include <QList>

#include <cstdint>

namespace lrvzq::test {

// Records, while it lives, every buffer wipe() overwrote and whether it was all zeros at that
// moment, so a test can ask whether the buffer that held a secret was wiped without reading it
// after it was freed. One at a time.
class WipeRecorder
{
public:
    WipeRecorder()
    {
        ranges().clear();
        setWipeObserver(&record);
    }
    ~WipeRecorder() { setWipeObserver(nullptr); }
    WipeRecorder(const WipeRecorder &) = delete;
    WipeRecorder &operator=(const WipeRecorder &) = delete;

    // Whether the buffer holding address was wiped to zeros.
    bool wiped(const void *address) const
    {
        const auto p = reinterpret_cast<std::uintptr_t>(address);
        for (const Range &r : ranges()) {
            if (r.zero && p >= r.begin && p < r.begin + r.bytes)
                return true;
        }
        return false;
    }
    qsizetype count() const { return ranges().size(); }

private:
    struct Range
    {
        std::uintptr_t begin;
        std::uintptr_t bytes;
        bool zero;
    };
    static QList<Range> &ranges()
    {
        static QList<Range> r;
        return r;
    }
    static void record(const void *begin, qsizetype bytes)
    {
        const auto *b = static_cast<const unsigned char *>(begin);
        bool zero = true;
        for (qsizetype i = 0; i < bytes; ++i)
            zero = zero && b[i] == 0;
        ranges().append({reinterpret_cast<std::uintptr_t>(begin), std::uintptr_t(bytes), zero});
    }
};

} // namespace lrvzq::test
