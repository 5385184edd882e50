#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace lrvzq::service {

// The customer ids the login task hands out. Each login gets a fresh random positive 31-bit id
// that says nothing about the account; it ends after a period without use.
class LoginSessions
{
public:
    using Clock = std::chrono::steady_clock;

    explicit LoginSessions(std::chrono::seconds idle)
        : m_idle(idle)
    {
    }

    // A new id for account; 0 when no random bytes could be had.
    int32_t open(int64_t account);
    // The account of a live id, and the id's idle time starts again; nothing otherwise.
    std::optional<int64_t> account(int32_t id);

private:
    struct Session
    {
        int64_t account;
        Clock::time_point lastUse;
    };
    std::chrono::seconds m_idle;
    std::mutex m_mutex;
    std::map<int32_t, Session> m_sessions;

    void dropExpired(Clock::time_point now);
};

// Slows down repeated failed logins from one address: after a few free failures each further
// attempt waits, longer with every failure, until a login from there succeeds or an hour passes.
class FailureThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    FailureThrottle(int freeFailures, std::chrono::milliseconds baseDelay)
        : m_free(freeFailures)
        , m_base(baseDelay)
    {
    }

    std::chrono::milliseconds delayFor(const std::string &address);
    void failed(const std::string &address);
    void succeeded(const std::string &address);

private:
    struct Record
    {
        int failures = 0;
        Clock::time_point last;
    };
    int m_free;
    std::chrono::milliseconds m_base;
    std::mutex m_mutex;
    std::map<std::string, Record> m_records;
};

} // namespace lrvzq::service
