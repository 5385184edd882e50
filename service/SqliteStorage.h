#pragma once

#include "service/Storage.h"

#include <memory>
#include <mutex>

struct sqlite3;

namespace lrvzq::service {

// The storage in one SQLite file. One connection, used by one request at a time.
class SqliteStorage : public Storage
{
public:
    // Opens (creating when needed) the database file; isOpen() tells whether it worked.
    explicit SqliteStorage(const std::string &file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage &) = delete;
    SqliteStorage &operator=(const SqliteStorage &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    const std::string &error() const { return m_error; }

    bool addAccount(const std::string &mail, const std::string &hash) override;
    std::optional<Account> findAccount(const std::string &mail) override;
    std::vector<Note> notesOfDay(int64_t account, const Day &day) override;
    int64_t noteCount(int64_t account) override;
    int64_t createNote(int64_t account, const Day &day, const Note &note) override;
    std::optional<Note> updateNote(int64_t account, const Day &day, const Note &note) override;
    std::optional<Note> deleteNote(int64_t account, const Day &day, int64_t noteId) override;
    std::map<int, int> countsOfMonth(int64_t account, int month, int year) override;
    bool ownsPicture(int64_t account, const std::string &fileName) override;

private:
    sqlite3 *m_db = nullptr;
    std::string m_error;
    std::mutex m_mutex;

    bool exec(const char *sql);
    std::optional<Note> findNote(int64_t account, const Day &day, int64_t noteId);
};

} // namespace lrvzq::service
