#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lrvzq::service {

struct Day
{
    int day = 0;
    int month = 0;
    int year = 0;
};

struct Note
{
    int64_t id = 0;
    int contenttyp = 0; // 0 text, 1 picture (content is then the stored picture's file name)
    std::string content;
    std::string lastupdate;
};

struct Account
{
    int64_t id = 0;
    std::string passwordHash;
};

// Where the service keeps accounts and notes. Every note call names the account, so one account
// never reaches another's notes.
class Storage
{
public:
    virtual ~Storage() = default;

    // False when the mail address is taken or the store fails.
    [[nodiscard]] virtual bool addAccount(const std::string &mail, const std::string &hash) = 0;
    virtual std::optional<Account> findAccount(const std::string &mail) = 0;

    virtual std::vector<Note> notesOfDay(int64_t account, const Day &day) = 0;
    virtual int64_t noteCount(int64_t account) = 0;
    // The new note's id, or 0 when it was not stored.
    virtual int64_t createNote(int64_t account, const Day &day, const Note &note) = 0;
    // The note as it was before the change; nothing when the account has no such note that day.
    virtual std::optional<Note> updateNote(int64_t account, const Day &day, const Note &note) = 0;
    virtual std::optional<Note> deleteNote(int64_t account, const Day &day, int64_t noteId) = 0;
    // Note count per day of the month (days without notes are missing).
    virtual std::map<int, int> countsOfMonth(int64_t account, int month, int year) = 0;
    // True when the account has a picture note whose stored file is fileName.
    virtual bool ownsPicture(int64_t account, const std::string &fileName) = 0;
};

} // namespace lrvzq::service
