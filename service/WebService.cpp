/*
 * Answers the diary client's numbered tasks: file lists, login, and work on notes and their
 * pictures. A request enters at answer(), which checks mode word, API version and task number and
 * hands it to one handler. Note tasks first turn the KID from a login into an account id, which
 * then scopes the storage calls and picture paths. Handlers answer in XML, while a refusal is a
 * bare word whose reason goes only to the log. Note rows live in the storage but picture bytes are
 * files under the root, so the order of the steps in create, update and delete matters.
 */
#include "service/WebService.h"

#include "service/PasswordHash.h"

#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace lrvzq::service {

namespace {

// Refusal words are the whole body of an answer, not text inside the XML.
const char kUnknownApi[] = "unknown api";
const char kUnknownUser[] = "unknown usr";
const char kWrongPassword[] = "wrong pw";

// Language and dictionary files a list names, and the sidecar texts beside them.
constexpr size_t kMaxListedFiles = 500;
// Only this much of a language file is read for its headers; an ident element that is not closed
// within it counts as absent.
constexpr size_t kHeaderBytes = 8192;
// Both login limits are checked before the costly password hash is computed.
constexpr size_t kMaxMail = 254;
constexpr size_t kMaxPassword = 1024;

std::string escapeXml(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative as a signed char, fail
    // the >= 0x20 test below and be dropped.
    for (unsigned char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters other than tab and line breaks cannot stand in XML 1.0.
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += char(c);
        }
    }
    return out;
}

// Only the text is escaped, so name must be a fixed tag. Text "a<b" comes out as "a&lt;b".
std::string element(const std::string &name, const std::string &text)
{
    return "<" + name + ">" + escapeXml(text) + "</" + name + ">";
}

// Expects inner to be finished markup; escaping it here would escape the callers' tags too.
std::string document(const std::string &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>" + inner + "</response>\n";
}

// Takes whole decimal numbers only: "12a" fails because parsing stops before the end, and "+5" or
// " 5" fail at the first character. A leading minus is accepted, so callers check the range
// themselves.
bool parseNumber(const std::string &text, int64_t *value)
{
    // Twelve characters always fit an int64_t.
    if (text.empty() || text.size() > 12)
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// A missing field returns false and leaves *value alone; a field that is present but empty counts
// as found.
bool field(const ServiceRequest &r, const char *name, std::string *value)
{
    auto it = r.fields.find(name);
    if (it == r.fields.end())
        return false;
    *value = it->second;
    return true;
}

bool numberField(const ServiceRequest &r, const char *name, int64_t *value)
{
    std::string text;
    return field(r, name, &text) && parseNumber(text, value);
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year through the 400 rule and
// gives 29 for February; 1900 is not and gives 28.
int daysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Sets month and year only when both are in range, so callers may pass the result straight to
// daysInMonth().
bool monthYear(const ServiceRequest &r, int *month, int *year)
{
    int64_t m = 0, y = 0;
    if (!numberField(r, "month", &m) || !numberField(r, "year", &y) || m < 1 || m > 12 || y < 1
        || y > 9999)
        return false;
    *month = int(m);
    *year = int(y);
    return true;
}

// monthYear() has to come first, because the upper limit of the day depends on the month and year
// it checked: 29.2.2023 is refused, 29.2.2024 is taken. On failure the month and year of *day may
// already be set.
bool dayOf(const ServiceRequest &r, Day *day)
{
    int64_t d = 0;
    if (!monthYear(r, &day->month, &day->year) || !numberField(r, "day", &d) || d < 1
        || d > daysInMonth(day->month, day->year))
        return false;
    day->day = int(d);
    return true;
}

// The length is passed separately because some prefixes hold a zero byte, where strlen() would
// stop early.
bool startsWith(const std::string &s, const char *prefix, size_t n)
{
    return s.size() >= n && s.compare(0, n, prefix, n) == 0;
}

// The key=value lines of a sidecar file "NAME.info", if there is one.
std::map<std::string, std::string> sidecar(const fs::path &file)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file.string() + ".info");
    std::string line;
    // At most 32 lines are read. A missing file fails the first getline, so the map stays empty.
    for (int n = 0; n < 32 && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Splits at the first "=", so "www=a?b=c" keeps "a?b=c" as its value. A later line with
        // the same key replaces the earlier one.
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.size() < 1024)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Appends one code point as one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
// The caller keeps cp at or below 0x10FFFF, the most that the four-byte form is used for.
void appendUtf8(std::string *out, unsigned long cp)
{
    if (cp < 0x80) {
        *out += char(cp);
    } else if (cp < 0x800) {
        *out += char(0xC0 | (cp >> 6));
        *out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += char(0xE0 | (cp >> 12));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    } else {
        *out += char(0xF0 | (cp >> 18));
        *out += char(0x80 | ((cp >> 12) & 0x3F));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    }
}

// The five named entities and character references; anything else stays as it is.
std::string unescapeXml(const std::string &s)
{
    static const std::pair<const char *, char> named[]
        = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    // One pass over the input, and the output is never scanned again: "&amp;lt;" yields "&" and
    // then copies "lt;", giving "&lt;" and not "<".
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&') {
            for (const auto &[entity, c] : named) {
                if (s.compare(i, strlen(entity), entity) == 0) {
                    out += c;
                    i += strlen(entity);
                    done = true;
                    break;
                }
            }
            const size_t semi = s.find(';', i);
            // The distance limit keeps a stray "&#" from pairing with a far semicolon, yet leaves
            // room for the longest usual forms: in "&#x10FFFF;" the semicolon is 9 characters on.
            if (!done && s.compare(i, 2, "&#") == 0 && semi != std::string::npos && semi - i < 10) {
                const bool hex = i + 2 < s.size() && (s[i + 2] == 'x' || s[i + 2] == 'X');
                const size_t from = i + (hex ? 3 : 2);
                unsigned long cp = 0;
                auto [ptr, ec]
                    = std::from_chars(s.data() + from, s.data() + semi, cp, hex ? 16 : 10);
                // The digits must reach exactly to the semicolon, so "&#12z;" is not decoded; its
                // "&" is copied and the scan goes on behind it.
                if (ec == std::errc() && ptr == s.data() + semi && cp > 0 && cp <= 0x10FFFF) {
                    appendUtf8(&out, cp);
                    i = semi + 1;
                    done = true;
                }
            }
        }
        if (!done)
            out += s[i++];
    }
    return out;
}

// A header value of a language file: <ident name="key">value</ident> near its start.
std::string languageHeader(const std::string &head, const std::string &key)
{
    // The opening tag is matched literally, so extra spaces or further attributes in it make the
    // header count as missing.
    const std::string open = "<ident name=\"" + key + "\">";
    const size_t start = head.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + open.size();
    const size_t end = head.find("</ident>", from);
    return end == std::string::npos ? std::string() : unescapeXml(head.substr(from, end - from));
}

// Gives two digits for each byte, for example 0xA7 as "a7". The result is empty when the random
// source fails, which the caller must check.
std::string randomHex(size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1)
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : raw) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Writes to a neighbouring ".tmp" file and then renames it over the target, so nobody opening the
// target name finds a half-written file. The inner block closes the stream before the rename.
bool writeFileAtomically(const fs::path &target, const std::string &data)
{
    const fs::path tmp = target.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec)
        fs::remove(tmp, ec);
    return !ec;
}

std::string success(bool ok)
{
    return ok ? "success" : "failed";
}

} // namespace

// Excluding slashes and a leading dot means a name can neither leave its folder nor be "..", which
// lets callers append it to a directory path.
bool isPlainFileName(const std::string &name)
{
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == '.';
    });
}

// Judges by content alone; the file name the client sent plays no part.
std::string pictureExtension(const std::string &data)
{
    if (startsWith(data, "\xFF\xD8\xFF", 3))
        return ".jpg";
    if (startsWith(data, "\x89PNG\r\n\x1A\n", 8))
        return ".png";
    if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6))
        return ".gif";
    // Two letters could easily start an ordinary text, so a minimum size is asked for as well.
    if (startsWith(data, "BM", 2) && data.size() > 54)
        return ".bmp";
    if (startsWith(data, "II*\0", 4) || startsWith(data, "MM\0*", 4))
        return ".tif";
    return std::string();
}

// The later members read m_config, since config has been moved from by then. This relies on
// m_config being declared before them in the class. hardware_concurrency() may return 0, hence the
// lower bound of 2 password checks at once.
WebService::WebService(ServiceConfig config, Storage &storage)
    : m_config(std::move(config))
    , m_storage(storage)
    , m_sessions(m_config.sessionIdle)
    , m_throttle(m_config.freeLoginFailures, m_config.failureDelay)
    , m_passwordChecks(std::max<std::ptrdiff_t>(2, std::thread::hardware_concurrency()))
{
}

void WebService::log(const std::string &line) const
{
    if (m_config.log)
        m_config.log(line);
    else
        std::cerr << line << std::endl;
}

// The status stays 200, so a client has to recognise a refusal by the body word.
ServiceAnswer WebService::refuse(const ServiceRequest &request, const std::string &word,
                                 const std::string &why) const
{
    log(request.remoteAddress + " refused (" + word + "): " + why);
    return ServiceAnswer{200, word, "text/plain; charset=utf-8"};
}

ServiceAnswer WebService::answer(const ServiceRequest &request)
{
    if (request.secMode != m_config.secMode)
        return refuse(request, kUnknownApi, "missing or wrong CVCOM-SEC-MODE header");
    std::string api;
    // A missing api field leaves the string empty. Only 16 characters are logged, so a client
    // cannot fill the log with a long value.
    if (!field(request, "api", &api) || api != "1")
        return refuse(request, kUnknownApi, "api version '" + api.substr(0, 16) + "'");
    int64_t task = -1;
    if (!numberField(request, "task", &task))
        return refuse(request, kUnknownApi, "no task number");
    switch (task) {
    case 0:
    case 1:
        return downloadList(request, task == 1);
    case 2:
        return login(request);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return notesTask(int(task), request);
    default:
        return refuse(request, kUnknownApi, "unknown task " + std::to_string(task));
    }
}

// The folder must be one of three fixed names and the file name a plain one, so the path stays
// below files/. Sidecar ".info" files are never served.
std::string WebService::publicFile(const std::string &folder, const std::string &name) const
{
    if ((folder != "lang" && folder != "dics" && folder != "updatecenter") || !isPlainFileName(name)
        || name.ends_with(".info"))
        return std::string();
    const fs::path file = fs::path(m_config.root) / "files" / folder / name;
    std::error_code ec;
    return fs::is_regular_file(file, ec) ? file.string() : std::string();
}

// Builds one numbered entry per file, starting at 1. A value from the sidecar wins over one from
// the language file's header, and the bare file name fills in for a missing langname or langcode.
// A folder that cannot be opened gives an empty list.
ServiceAnswer WebService::downloadList(const ServiceRequest &request, bool languages) const
{
    const char *folder = languages ? "lang" : "dics";
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(m_config.root) / "files" / folder, ec), end;
         !ec && it != end && files.size() < kMaxListedFiles; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && isPlainFileName(name) && !name.ends_with(".info")
            && (languages ? name.ends_with(".xml") : true))
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the numbering steady between calls.
    std::sort(files.begin(), files.end());

    std::string base = m_config.publicUrl;
    if (base.empty()) {
        // The host comes from the client and ends up in the download addresses, so anything but
        // host, port and bracketed IPv6 characters is replaced by localhost.
        const bool plainHost = !request.host.empty() && request.host.size() < 256
                               && std::all_of(request.host.begin(), request.host.end(), [](char c) {
                                      return std::isalnum(static_cast<unsigned char>(c)) || c == '.'
                                             || c == '-' || c == ':' || c == '[' || c == ']';
                                  });
        base = "https://" + (plainHost ? request.host : std::string("localhost"));
    }
    std::string items;
    int n = 0;
    for (const fs::path &file : files) {
        std::map<std::string, std::string> info = sidecar(file);
        const std::string name = file.filename().string();
        const std::string code = file.stem().string();
        if (languages) {
            std::ifstream in(file, std::ios::binary);
            std::string head(kHeaderBytes, '\0');
            in.read(head.data(), std::streamsize(head.size()));
            // A file shorter than the buffer would otherwise leave zero bytes at the end of head.
            head.resize(size_t(in.gcount()));
            const std::pair<const char *, const char *> headers[]
                = {{"langname", "name"}, {"author", "author"}, {"version", "ver"}, {"www", "url"}};
            for (const auto &[field, ident] : headers) {
                const std::string value = languageHeader(head, ident);
                // try_emplace keeps an existing entry, which is what gives the sidecar its
                // precedence.
                if (!value.empty())
                    info.try_emplace(field, value);
            }
        }
        info.try_emplace("langname", code);
        info.try_emplace("langcode", code);
        // A key that is still absent, such as version, is created empty by operator[], so its
        // element appears without text.
        std::string item = element("langname", info["langname"])
                           + element("langcode", info["langcode"])
                           + element("version", info["version"]) + element("author", info["author"])
                           + element("dlurl", base + "/downloads/" + folder + "/" + name);
        if (languages)
            item += element("www", info["www"]);
        const std::string tag = std::to_string(++n);
        items += "<" + tag + ">" + item + "</" + tag + ">";
    }
    return ServiceAnswer{200, document(items)};
}

// The id in the answer is the session number to send back as KID, or -1 for an unknown mail and -2
// for a wrong password.
ServiceAnswer WebService::login(const ServiceRequest &request)
{
    std::string mail, password;
    if (!field(request, "mail", &mail) || !field(request, "abc", &password) || mail.empty()
        || mail.size() > kMaxMail || password.size() > kMaxPassword)
        return refuse(request, kUnknownApi, "login without mail or password");
    // The delay is served before a password check slot is taken, so slowed clients do not hold up
    // the others.
    const std::chrono::milliseconds delay = m_throttle.delayFor(request.remoteAddress);
    if (delay.count() > 0) {
        log(request.remoteAddress + " login slowed down by " + std::to_string(delay.count())
            + " ms");
        std::this_thread::sleep_for(delay);
    }
    const std::optional<Account> account = m_storage.findAccount(mail);
    // Without an account the same work is spent, so the answer time does not tell which exist.
    static const std::string noAccount = hashPassword("no account");
    // Blocks while all slots are in use, which bounds the memory that password checks take
    // together.
    m_passwordChecks.acquire();
    const bool matches = verifyPassword(password, account ? account->passwordHash : noAccount);
    m_passwordChecks.release();
    int64_t id = -1;
    if (!account) {
        m_throttle.failed(request.remoteAddress);
        log(request.remoteAddress + " login failed: unknown mail");
    } else if (!matches) {
        id = -2;
        m_throttle.failed(request.remoteAddress);
        log(request.remoteAddress + " login failed: wrong password");
    } else {
        m_throttle.succeeded(request.remoteAddress);
        id = m_sessions.open(account->id);
    }
    return ServiceAnswer{200, document(element("id", std::to_string(id)))};
}

// Handles tasks 3 to 8, which answer() guarantees; the final default is therefore task 6, delete.
ServiceAnswer WebService::notesTask(int task, const ServiceRequest &request)
{
    int64_t kid = 0;
    if (!numberField(request, "KID", &kid))
        return refuse(request, kUnknownApi, "no KID");
    // The range check comes before the narrowing cast, as a larger KID could otherwise wrap round
    // to another login's number.
    const std::optional<int64_t> account
        = kid > 0 && kid <= INT32_MAX ? m_sessions.account(int32_t(kid)) : std::nullopt;
    if (!account)
        return refuse(request, kUnknownUser, "KID of no live login");
    Day day;
    // These two tasks carry no full day, so they must branch off before dayOf() would refuse them.
    switch (task) {
    case 7:
        return monthCounts(request, *account);
    case 8:
        return picture(request, *account);
    default:
        break;
    }
    if (!dayOf(request, &day))
        return refuse(request, kUnknownApi, "bad day, month or year");
    switch (task) {
    case 3:
        return listNotes(*account, day);
    case 4:
        return createNote(request, *account, day);
    case 5:
        return updateNote(request, *account, day);
    default:
        return deleteNote(request, *account, day);
    }
}

// Entries are numbered from "number0". For a picture note, content is the file name the client
// passes to the picture task.
ServiceAnswer WebService::listNotes(int64_t account, const Day &day)
{
    std::string items;
    int n = 0;
    for (const Note &note : m_storage.notesOfDay(account, day)) {
        const std::string tag = "number" + std::to_string(n++);
        items += "<" + tag + ">" + element("id", std::to_string(note.id))
                 + element("contenttyp", std::to_string(note.contenttyp))
                 + element("content", note.content) + element("lastupdate", note.lastupdate) + "</"
                 + tag + ">";
    }
    return ServiceAnswer{200, document(items)};
}

std::string WebService::pictureDir(int64_t account) const
{
    return (fs::path(m_config.root) / "pictures" / std::to_string(account)).string();
}

// Returns the new file's name, or an empty string with *why set. The name is 32 random hex digits
// plus the detected extension, so it passes isPlainFileName() and does not collide with earlier
// pictures in practice.
std::string WebService::storePicture(const ServiceRequest &request, int64_t account,
                                     std::string *why)
{
    if (!request.file) {
        *why = "picture note without a file";
        return std::string();
    }
    const std::string &data = request.file->data;
    if (data.size() > m_config.maxPictureBytes) {
        *why = "picture of " + std::to_string(data.size()) + " bytes";
        return std::string();
    }
    const std::string ext = pictureExtension(data);
    if (ext.empty()) {
        *why = "file is no picture";
        return std::string();
    }
    const std::string name = randomHex(16) + ext;
    std::error_code ec;
    fs::create_directories(pictureDir(account), ec);
    // A name no longer than its extension means randomHex() failed; without this test the file
    // would be called just ".png".
    if (name.size() == ext.size()
        || !writeFileAtomically(fs::path(pictureDir(account)) / name, data)) {
        *why = "picture could not be stored";
        return std::string();
    }
    return name;
}

// The content field must be present even for a picture note, although attachPicture() then
// replaces it. The length limit applies to text notes only.
bool WebService::noteOf(const ServiceRequest &request, Note *note, std::string *why) const
{
    int64_t typ = -1;
    if (!numberField(request, "contenttyp", &typ) || (typ != 0 && typ != 1)
        || !field(request, "content", &note->content)) {
        *why = "note without contenttyp or content";
        return false;
    }
    note->contenttyp = int(typ);
    if (typ == 0 && note->content.size() > m_config.maxNoteText) {
        *why = "note text too long";
        return false;
    }
    return true;
}

// Must run before the note is stored, because the row needs the file name. Text notes pass through
// unchanged.
bool WebService::attachPicture(const ServiceRequest &request, int64_t account, Note *note,
                               std::string *why)
{
    if (note->contenttyp != 1)
        return true;
    note->content = storePicture(request, account, why);
    return !note->content.empty();
}

ServiceAnswer WebService::createNote(const ServiceRequest &request, int64_t account, const Day &day)
{
    Note note;
    std::string why;
    if (!noteOf(request, &note, &why))
        return refuse(request, kUnknownApi, why);
    // Checked before attachPicture(), so a full account does not cause a file to be written.
    if (m_storage.noteCount(account) >= m_config.maxNotesPerAccount)
        return refuse(request, kUnknownApi, "account has the most notes it may have");
    if (!attachPicture(request, account, &note, &why))
        return refuse(request, kUnknownApi, why);
    const int64_t id = m_storage.createNote(account, day, note);
    // No row names the new picture, so its file is removed again.
    if (id <= 0 && note.contenttyp == 1) {
        std::error_code ec;
        fs::remove(fs::path(pictureDir(account)) / note.content, ec);
    }
    return ServiceAnswer{
        200, document("<info>" + element("id", std::to_string(id > 0 ? id : -1)) + "</info>")};
}

// The new picture is stored first and the old one removed only once the row has changed. If no
// such note exists, it is the new file that goes. Turning a picture note into text also removes
// its old picture.
ServiceAnswer WebService::updateNote(const ServiceRequest &request, int64_t account, const Day &day)
{
    Note note;
    std::string why;
    if (!noteOf(request, &note, &why) || !numberField(request, "noteid", &note.id))
        return refuse(request, kUnknownApi, why.empty() ? "update without noteid" : why);
    if (!attachPicture(request, account, &note, &why))
        return refuse(request, kUnknownApi, why);
    const std::optional<Note> before = m_storage.updateNote(account, day, note);
    std::error_code ec;
    // The picture that is no longer named by the note goes.
    if (before && before->contenttyp == 1 && isPlainFileName(before->content))
        fs::remove(fs::path(pictureDir(account)) / before->content, ec);
    if (!before && note.contenttyp == 1)
        fs::remove(fs::path(pictureDir(account)) / note.content, ec);
    std::string info = element("updatetable", success(before.has_value()));
    if (note.contenttyp == 1)
        info += element("fileresult", success(before.has_value()));
    return ServiceAnswer{200, document("<info>" + info + "</info>")};
}

ServiceAnswer WebService::deleteNote(const ServiceRequest &request, int64_t account, const Day &day)
{
    int64_t noteId = 0;
    if (!numberField(request, "noteid", &noteId))
        return refuse(request, kUnknownApi, "delete without noteid");
    // The row goes first, and the returned old note tells which file to remove. deletefileresult
    // is sent only for picture notes.
    const std::optional<Note> before = m_storage.deleteNote(account, day, noteId);
    std::string info = element("deletedbresult", success(before.has_value()));
    if (before && before->contenttyp == 1) {
        std::error_code ec;
        const bool removed = isPlainFileName(before->content)
                             && fs::remove(fs::path(pictureDir(account)) / before->content, ec);
        info += element("deletefileresult", success(removed));
    }
    return ServiceAnswer{200, document("<info>" + info + "</info>")};
}

ServiceAnswer WebService::monthCounts(const ServiceRequest &request, int64_t account)
{
    int month = 0, year = 0;
    if (!monthYear(request, &month, &year))
        return refuse(request, kUnknownApi, "bad month or year");
    const std::map<int, int> counts = m_storage.countsOfMonth(account, month, year);
    std::string items;
    // The storage leaves out days without notes, but the answer lists each day of the month:
    // February 2024 gives day1 to day29, with 0 where nothing was found.
    for (int d = 1; d <= daysInMonth(month, year); ++d) {
        auto it = counts.find(d);
        const std::string tag = "day" + std::to_string(d);
        items += "<" + tag + ">"
                 + element("count", std::to_string(it == counts.end() ? 0 : it->second)) + "</"
                 + tag + ">";
    }
    return ServiceAnswer{200, document(items)};
}

ServiceAnswer WebService::picture(const ServiceRequest &request, int64_t account)
{
    std::string name;
    if (!field(request, "filename", &name) || !isPlainFileName(name))
        return refuse(request, kUnknownApi, "picture download of a bad file name");
    // Ownership is checked before the disk is touched. A picture of another account and one that
    // does not exist get the same 404.
    if (!m_storage.ownsPicture(account, name)) {
        log(request.remoteAddress + " picture not found");
        return ServiceAnswer{404, std::string(), "text/plain"};
    }
    std::ifstream in(fs::path(pictureDir(account)) / name, std::ios::binary);
    if (!in.is_open())
        return ServiceAnswer{404, std::string(), "text/plain"};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ServiceAnswer{200, bytes.str(), "application/octet-stream"};
}

} // namespace lrvzq::service
