/*
 * Keeps live login ids and failed attempts per address in memory, each table bounded in size and
 * guarded by its own mutex. Expired entries go when they are looked up or when a new one is added,
 * so no timer is needed. Times come from the steady clock, so setting the system time neither ends
 * nor prolongs them.
 */
#include "service/LoginSessions.h"

#include <openssl/rand.h>

#include <algorithm>

namespace lrvzq::service {

namespace {

constexpr size_t kMaxSessions = 100000;
constexpr size_t kMaxAddresses = 10000;
constexpr auto kForgetFailuresAfter = std::chrono::hours(1);
constexpr auto kMaxDelay = std::chrono::milliseconds(8000);

} // namespace

int32_t LoginSessions::open(int64_t account)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    // Expired logins go first, so a live one is pushed out only when the table is still full.
    dropExpired(now);
    if (m_sessions.size() >= kMaxSessions) {
        // The least recently used login makes room.
        auto oldest = std::min_element(
            m_sessions.begin(), m_sessions.end(),
            [](const auto &a, const auto &b) { return a.second.lastUse < b.second.lastUse; });
        m_sessions.erase(oldest);
    }
    // Zero means failure to the caller, so it is never handed out, and a live id is drawn again.
    // With fewer than 100000 ids among 2^31 values a second draw is already rare.
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint32_t r = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&r), sizeof r) != 1)
            return 0;
        const int32_t id = int32_t(r & 0x7fffffffU);
        if (id <= 0 || m_sessions.count(id))
            continue;
        m_sessions.emplace(id, Session{account, now});
        return id;
    }
    return 0;
}

std::optional<int64_t> LoginSessions::account(int32_t id)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return std::nullopt;
    // open is the only caller of dropExpired, so an id that ran out since the last login must be
    // caught here.
    if (now - it->second.lastUse > m_idle) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    it->second.lastUse = now;
    return it->second.account;
}

// The caller must hold m_mutex.
void LoginSessions::dropExpired(Clock::time_point now)
{
    std::erase_if(m_sessions, [&](const auto &s) { return now - s.second.lastUse > m_idle; });
}

std::chrono::milliseconds FailureThrottle::delayFor(const std::string &address)
{
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(address);
    if (it == m_records.end())
        return std::chrono::milliseconds(0);
    if (Clock::now() - it->second.last > kForgetFailuresAfter) {
        m_records.erase(it);
        return std::chrono::milliseconds(0);
    }
    // With 3 free failures and a base of 500 ms, the third failure gives 500 ms, the fourth 1000,
    // the seventh 8000, and later ones stay at kMaxDelay. Limiting the shift to 10 keeps a long
    // run of failures from overflowing it.
    const int over = it->second.failures - m_free;
    if (over < 0)
        return std::chrono::milliseconds(0);
    const auto delay = m_base * (int64_t(1) << std::min(over, 10));
    return std::min<std::chrono::milliseconds>(delay, kMaxDelay);
}

void FailureThrottle::failed(const std::string &address)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    if (m_records.size() >= kMaxAddresses)
        std::erase_if(m_records,
                      [&](const auto &r) { return now - r.second.last > kForgetFailuresAfter; });
    // If every record is still fresh, the first in key order makes room, but only for an address
    // not yet in the table.
    if (m_records.size() >= kMaxAddresses && !m_records.count(address))
        m_records.erase(m_records.begin());
    Record &r = m_records[address];
    ++r.failures;
    r.last = now;
}

void FailureThrottle::succeeded(const std::string &address)
{
    std::lock_guard lock(m_mutex);
    m_records.erase(address);
}

} // namespace lrvzq::service
