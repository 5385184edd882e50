/*
 * Stores accounts and their notes in one SQLite database over a single connection. The constructor
 * opens the file and creates missing tables; if any step fails, it closes the connection and
 * leaves m_db null with the reason in m_error. The public operations take m_mutex, prepare a
 * Statement, bind its values and read rows, so they run one after another. Note queries always
 * include the account, which keeps one account from reaching another's notes by id.
 */
#include "service/SqliteStorage.h"

#include <sqlite3.h>

namespace lrvzq::service {

namespace {

// A prepared statement freed on every path.
class Statement
{
public:
    // A failed prepare leaves m_stmt null, which step and run report as false, so callers can bind
    // without checking first.
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    // Placeholders count from 1, while the columns read by integer and text count from 0.
    Statement &bind(int i, int64_t v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement &bind(int i, const std::string &v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
        sqlite3_bind_text(m_stmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool step() { return ok() && sqlite3_step(m_stmt) == SQLITE_ROW; }
    bool run()
    {
        if (!ok())
            return false;
        const int rc = sqlite3_step(m_stmt);
        // A statement that yields a row has also worked, so both codes count as success.
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string text(int col) const
    {
        // The text is fetched before its byte count, as the conversion to UTF-8 can change the
        // length. A NULL column becomes an empty string.
        const auto *p = sqlite3_column_text(m_stmt, col);
        return p ? std::string(reinterpret_cast<const char *>(p),
                               size_t(sqlite3_column_bytes(m_stmt, col)))
                 : std::string();
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Relies on the column order id, contenttyp, content, lastupdate; each SELECT passed to it must
// keep that order.
Note noteFrom(const Statement &s)
{
    return Note{s.integer(0), int(s.integer(1)), s.text(2), s.text(3)};
}

} // namespace

SqliteStorage::SqliteStorage(const std::string &file)
{
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It holds the message, so that
        // is read before the close, and it must still be closed.
        m_error = m_db ? sqlite3_errmsg(m_db) : "cannot open database";
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // A lock held by another connection is waited for up to 5 seconds before a statement fails.
    sqlite3_busy_timeout(m_db, 5000);
    // The chain stops at the first failing statement, so m_error names that one. Foreign keys are
    // switched on per connection, and ON DELETE CASCADE has no effect without it.
    const bool ok = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL")
                    && exec("PRAGMA foreign_keys=ON")
                    && exec("CREATE TABLE IF NOT EXISTS accounts ("
                            " id INTEGER PRIMARY KEY, mail TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                            " pwhash TEXT NOT NULL)")
                    && exec("CREATE TABLE IF NOT EXISTS notes ("
                            " id INTEGER PRIMARY KEY,"
                            " account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
                            " year INTEGER NOT NULL, month INTEGER NOT NULL, day INTEGER NOT NULL,"
                            " contenttyp INTEGER NOT NULL, content TEXT NOT NULL,"
                            " lastupdate TEXT NOT NULL)")
                    && exec("CREATE INDEX IF NOT EXISTS notes_by_day"
                            " ON notes(account, year, month, day)");
    if (!ok) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

SqliteStorage::~SqliteStorage()
{
    sqlite3_close(m_db);
}

bool SqliteStorage::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_error = message ? message : "database error";
    sqlite3_free(message);
    return false;
}

// False also when the mail is taken: the UNIQUE column ignores the case of ASCII letters, so a
// mail differing only in that is a duplicate.
bool SqliteStorage::addAccount(const std::string &mail, const std::string &hash)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "INSERT INTO accounts(mail, pwhash) VALUES(?, ?)");
    return s.bind(1, mail).bind(2, hash).run();
}

std::optional<Account> SqliteStorage::findAccount(const std::string &mail)
{
    std::lock_guard lock(m_mutex);
    // The comparison uses the column's NOCASE collation, so the lookup ignores case just as the
    // uniqueness rule does.
    Statement s(m_db, "SELECT id, pwhash FROM accounts WHERE mail = ?");
    if (!s.bind(1, mail).step())
        return std::nullopt;
    return Account{s.integer(0), s.text(1)};
}

std::vector<Note> SqliteStorage::notesOfDay(int64_t account, const Day &day)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT id, contenttyp, content, lastupdate FROM notes"
                      " WHERE account = ? AND year = ? AND month = ? AND day = ? ORDER BY id");
    s.bind(1, account).bind(2, day.year).bind(3, day.month).bind(4, day.day);
    std::vector<Note> notes;
    while (s.step())
        notes.push_back(noteFrom(s));
    return notes;
}

int64_t SqliteStorage::noteCount(int64_t account)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT COUNT(*) FROM notes WHERE account = ?");
    // COUNT gives a row even without notes, so the fallback 0 stands for a failed query.
    return s.bind(1, account).step() ? s.integer(0) : 0;
}

int64_t SqliteStorage::createNote(int64_t account, const Day &day, const Note &note)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
                "INSERT INTO notes(account, year, month, day, contenttyp, content, lastupdate)"
                " VALUES(?, ?, ?, ?, ?, ?, datetime('now'))");
    s.bind(1, account).bind(2, day.year).bind(3, day.month).bind(4, day.day);
    if (!s.bind(5, note.contenttyp).bind(6, note.content).run())
        return 0;
    // The row id belongs to the connection, so it is read while the lock still keeps out other
    // inserts. 0 is free to mean failure because automatically assigned ids start at 1.
    return sqlite3_last_insert_rowid(m_db);
}

// Takes no lock itself: updateNote and deleteNote call it while holding m_mutex, so the note can't
// change through this object between the lookup and their write.
std::optional<Note> SqliteStorage::findNote(int64_t account, const Day &day, int64_t noteId)
{
    Statement s(m_db, "SELECT id, contenttyp, content, lastupdate FROM notes"
                      " WHERE id = ? AND account = ? AND year = ? AND month = ? AND day = ?");
    s.bind(1, noteId).bind(2, account).bind(3, day.year).bind(4, day.month).bind(5, day.day);
    if (!s.step())
        return std::nullopt;
    return noteFrom(s);
}

std::optional<Note> SqliteStorage::updateNote(int64_t account, const Day &day, const Note &note)
{
    std::lock_guard lock(m_mutex);
    // The lookup also checks the day, which the UPDATE does not repeat: a right id with the wrong
    // day ends here. The caller gets the note as it was before the change.
    std::optional<Note> before = findNote(account, day, note.id);
    if (!before)
        return std::nullopt;
    Statement s(m_db, "UPDATE notes SET contenttyp = ?, content = ?, lastupdate = datetime('now')"
                      " WHERE id = ? AND account = ?");
    if (!s.bind(1, note.contenttyp).bind(2, note.content).bind(3, note.id).bind(4, account).run())
        return std::nullopt;
    return before;
}

std::optional<Note> SqliteStorage::deleteNote(int64_t account, const Day &day, int64_t noteId)
{
    std::lock_guard lock(m_mutex);
    // Read before the DELETE, since the caller gets the removed note's content back.
    std::optional<Note> before = findNote(account, day, noteId);
    if (!before)
        return std::nullopt;
    Statement s(m_db, "DELETE FROM notes WHERE id = ? AND account = ?");
    if (!s.bind(1, noteId).bind(2, account).run())
        return std::nullopt;
    return before;
}

std::map<int, int> SqliteStorage::countsOfMonth(int64_t account, int month, int year)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT day, COUNT(*) FROM notes WHERE account = ? AND year = ? AND month = ?"
                      " GROUP BY day");
    // The year is bound before the month, the reverse of the parameter order. Days without notes
    // are absent from the map: two notes on day 3 and one on day 17 give {3: 2, 17: 1}.
    s.bind(1, account).bind(2, year).bind(3, month);
    std::map<int, int> counts;
    while (s.step())
        counts[int(s.integer(0))] = int(s.integer(1));
    return counts;
}

bool SqliteStorage::ownsPicture(int64_t account, const std::string &fileName)
{
    std::lock_guard lock(m_mutex);
    // Only notes with contenttyp 1 whose whole content equals fileName count, and the case must
    // match. A failed query gives false as well.
    Statement s(m_db, "SELECT 1 FROM notes WHERE account = ? AND contenttyp = 1 AND content = ?");
    return s.bind(1, account).bind(2, fileName).step();
}

} // namespace lrvzq::service
