/*
 * Sends hand-built requests to a WebService that works on a real SQLite database in a temporary
 * folder, and checks the answers, which are tagged text, picture bytes or a bare error word. The
 * fixture's start() builds storage and service, ask() fills in what a normal client sends, and
 * login() and createText() build on it. The id a login returns becomes the KID of the requests
 * that follow. Accounts are put straight into the storage and must exist before the login. Log
 * lines are collected in a vector, which the tests for refusals and slowed logins count.
 */
#include "service/WebService.h"
#include "service/PasswordHash.h"
#include "service/SqliteStorage.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <regex>

using namespace lrvzq::service;
using lrvzq::test::TempWorkdir;

namespace {

// The length is given explicitly: 8 signature bytes plus the 7 characters of " pixels" make 15. It
// has to change together with the text, or the stored picture is cut short or reads past the
// literal.
const std::string kPng("\x89PNG\r\n\x1A\n pixels", 15);

class Service : public testing::Test
{
protected:
    // Members are destroyed in reverse order, so the service goes before the storage it was built
    // on, and the folder goes after both. Keep this order when adding members.
    TempWorkdir dir;
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<WebService> service;
    std::vector<std::string> logged;
    ServiceConfig config;

    void SetUp() override
    {
        config.root = dir.path().toStdString();
        config.failureDelay = std::chrono::milliseconds(1);
        // Two wrong passwords are free, so the third one from the same address is the first to be
        // slowed. The delay of one millisecond above keeps that test quick.
        config.freeLoginFailures = 2;
        config.log = [this](const std::string &line) { logged.push_back(line); };
        start();
    }

    // Also serves as a restart: a test that changes config calls it again to get a service built
    // from the new values. The database file stays the same, so accounts added earlier remain.
    void start()
    {
        // The old service was built with a reference to the old storage, so it has to go before
        // the storage is replaced.
        service.reset();
        storage = std::make_unique<SqliteStorage>(config.root + "service.db");
        ASSERT_TRUE(storage->isOpen()) << storage->error();
        service = std::make_unique<WebService>(config, *storage);
    }

    void addAccount(const std::string &mail, const std::string &pw)
    {
        // The low scrypt cost only shortens the test. The cost is written into the hash itself, so
        // the login can verify it without knowing which cost was used here.
        ASSERT_TRUE(storage->addAccount(mail, hashPassword(pw, ScryptCost{1024, 8, 1})));
    }

    ServiceAnswer ask(std::map<std::string, std::string> fields,
                      std::optional<FilePart> file = std::nullopt,
                      const std::string &address = "10.0.0.1")
    {
        ServiceRequest r;
        r.fields = std::move(fields);
        // try_emplace adds the field only when the caller left it out, so the "wrong api" case
        // keeps its own value "2".
        r.fields.try_emplace("api", "1");
        r.file = std::move(file);
        r.secMode = "pqjuzct";
        r.remoteAddress = address;
        // The host comes back in the download links of the language and dictionary lists, port
        // included.
        r.host = "diary.home:8443";
        return service->answer(r);
    }

    // Returns the text of the first element with this name. The pattern stops at any "<", so an
    // element that holds other elements doesn't match. "(missing)" keeps an absent element apart
    // from an empty one, which gives "".
    static std::string value(const std::string &body, const std::string &name)
    {
        std::smatch m;
        const std::regex re("<" + name + ">([^<]*)</" + name + ">");
        return std::regex_search(body, m, re) ? m[1].str() : std::string("(missing)");
    }

    // Gives the id as text: a positive number after a login, "-1" for an unknown mail and "-2" for
    // a wrong password. Callers convert it with std::stoll, which throws on "(missing)".
    std::string login(const std::string &mail, const std::string &pw,
                      const std::string &address = "10.0.0.1")
    {
        return value(ask({{"task", "2"}, {"mail", mail}, {"abc", pw}}, std::nullopt, address).body,
                     "id");
    }

    // 29 February exists in 2024 because it is a leap year, so every test built on this date also
    // exercises the leap day.
    static std::map<std::string, std::string> day(const std::string &kid, const char *task)
    {
        return {{"task", task}, {"KID", kid}, {"day", "29"}, {"month", "2"}, {"year", "2024"}};
    }

    std::string createText(const std::string &kid, const std::string &text)
    {
        auto f = day(kid, "4");
        f["contenttyp"] = "0";
        f["content"] = text;
        return value(ask(f).body, "id");
    }
};

TEST_F(Service, LoginGivesRandomIdsPerLoginAndTellsWhatFailed)
{
    addAccount("anna@home", "pw1");
    const std::string a = login("anna@home", "pw1");
    // The mail matches without regard to case, while the password below does not: "PW1" is refused
    // for "pw1".
    const std::string b = login("ANNA@home", "pw1");
    ASSERT_GT(std::stoll(a), 1) << a;
    ASSERT_GT(std::stoll(b), 1);
    // Ids have to fit a signed 32-bit number, and values of 1 or less are not given to a login.
    EXPECT_LE(std::stoll(a), INT32_MAX);
    EXPECT_NE(a, b);
    EXPECT_EQ(login("anna@home", "PW1"), "-2");
    EXPECT_EQ(login("bert@home", "pw1"), "-1");
    // Both ids stay usable: each login is its own.
    EXPECT_EQ(value(ask(day(a, "3")).body, "id"), "(missing)");
    // A day without notes yields no id element, and neither does an error answer, so the absence
    // of the error word is what shows that the second id is accepted.
    EXPECT_EQ(ask(day(b, "3")).body.find("unknown"), std::string::npos);
}

TEST_F(Service, TextNoteRoundTripsThroughEveryNoteTask)
{
    addAccount("anna@home", "pw");
    const std::string kid = login("anna@home", "pw");
    const std::string id = createText(kid, "Milk & <eggs>");
    ASSERT_GT(std::stoll(id), 0);
    // The second id has to be greater than the first, so ids grow in the order of creation.
    ASSERT_GT(std::stoll(createText(kid, "second")), std::stoll(id));

    const std::string list = ask(day(kid, "3")).body;
    // Notes are numbered from 0 in the list, and &, < and > in their text come back escaped, so
    // note text can't break the surrounding elements.
    EXPECT_NE(list.find("<number0><id>" + id
                        + "</id><contenttyp>0</contenttyp>"
                          "<content>Milk &amp; &lt;eggs&gt;</content>"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("<number1>"), std::string::npos);

    const std::string counts
        = ask({{"task", "7"}, {"KID", kid}, {"month", "2"}, {"year", "2024"}}).body;
    // Both notes lie on the 29th. Days without notes are listed with 0, and the list ends at the
    // real length of the month, so February 2024 has no day30.
    EXPECT_NE(counts.find("<day29><count>2</count></day29>"), std::string::npos);
    EXPECT_NE(counts.find("<day1><count>0</count></day1>"), std::string::npos);
    EXPECT_EQ(counts.find("<day30>"), std::string::npos);

    auto update = day(kid, "5");
    update.insert({{"contenttyp", "0"}, {"content", "changed"}, {"noteid", id}});
    EXPECT_EQ(value(ask(update).body, "updatetable"), "success");
    // value() reads the first content element, which belongs to number0, the note just updated.
    // The second note is still in the list behind it.
    EXPECT_EQ(value(ask(day(kid, "3")).body, "content"), "changed");

    auto del = day(kid, "6");
    del["noteid"] = id;
    EXPECT_EQ(value(ask(del).body, "deletedbresult"), "success");
    // Deleting the same note again reports "failed" because the first request already removed it.
    EXPECT_EQ(value(ask(del).body, "deletedbresult"), "failed");
    EXPECT_EQ(ask(day(kid, "3")).body.find(">" + id + "<"), std::string::npos);
}

TEST_F(Service, PictureNoteIsStoredServedAndRemovedWithItsNote)
{
    addAccount("anna@home", "pw");
    const std::string kid = login("anna@home", "pw");
    auto create = day(kid, "4");
    // For a picture note the client's content and file name are not used as the stored name. Here
    // both hold characters that would matter in a path or a quoted header, and the list still
    // shows 32 hex digits and ".png".
    create.insert({{"contenttyp", "1"}, {"content", "/home/anna/../../etc/passwd"}});
    const std::string id = value(ask(create, FilePart{"file", "a\"b.png", kPng}).body, "id");
    ASSERT_GT(std::stoll(id), 0);
    const std::string name = value(ask(day(kid, "3")).body, "content");
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{32}\\.png"))) << name;

    const ServiceAnswer file = ask({{"task", "8"}, {"KID", kid}, {"filename", name}});
    // The bytes must come back unchanged, line breaks and the non-ASCII first byte included.
    EXPECT_EQ(file.body, kPng);

    // Another account's login cannot fetch it, nor delete the note.
    addAccount("bert@home", "pw");
    const std::string other = login("bert@home", "pw");
    EXPECT_EQ(ask({{"task", "8"}, {"KID", other}, {"filename", name}}).status, 404);
    auto del = day(other, "6");
    del["noteid"] = id;
    EXPECT_EQ(value(ask(del).body, "deletedbresult"), "failed");

    // Only the KID changes here, so the failure just before came from the ownership of the note
    // and not from the rest of the request.
    del["KID"] = kid;
    const std::string answer = ask(del).body;
    EXPECT_EQ(value(answer, "deletedbresult"), "success");
    EXPECT_EQ(value(answer, "deletefileresult"), "success");
    // The success word alone doesn't prove the removal, so the folder is read to see that the file
    // is gone.
    EXPECT_FALSE(QDir(dir.path() + "pictures")
                     .entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)
                     .contains(QString::fromStdString(name)));
}

TEST_F(Service, IdsLapseAfterTheIdlePeriod)
{
    config.sessionIdle = std::chrono::seconds(0);
    // The zero idle time needs a service built after the change. The 20 ms pause below then is
    // enough for the id to lapse, and the answer is the same as for an id that never existed.
    start();
    addAccount("anna@home", "pw");
    const std::string kid = login("anna@home", "pw");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ask(day(kid, "3")).body, "unknown usr");
}

TEST_F(Service, RepeatedFailuresFromOneAddressAreSlowedDown)
{
    addAccount("anna@home", "pw");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(login("anna@home", "guess", "10.0.0.9"), "-2");
    auto slowed = [&] {
        return std::count_if(logged.begin(), logged.end(), [](const std::string &l) {
            return l.find("10.0.0.9 login slowed down") != std::string::npos;
        });
    };
    // With two free failures, attempts 1 and 2 pass without delay and attempt 3 is logged as
    // slowed.
    EXPECT_EQ(slowed(), 1);
    // Another address is not slowed, and a right password ends it for this one.
    EXPECT_GT(std::stoll(login("anna@home", "pw", "10.0.0.8")), 0);
    EXPECT_GT(std::stoll(login("anna@home", "pw", "10.0.0.9")), 0);
    // The right password is still slowed once, because the failures count until it has been
    // checked.
    EXPECT_EQ(slowed(), 2);
    EXPECT_EQ(login("anna@home", "guess", "10.0.0.9"), "-2");
    // The login reset the count, so this wrong password is again the first free one and adds no
    // log line.
    EXPECT_EQ(slowed(), 2);
}

TEST_F(Service, AccountsHoldAtMostTheirNoteLimit)
{
    config.maxNotesPerAccount = 2;
    start();
    addAccount("anna@home", "pw");
    const std::string kid = login("anna@home", "pw");
    EXPECT_GT(std::stoll(createText(kid, "1")), 0);
    EXPECT_GT(std::stoll(createText(kid, "2")), 0);
    auto f = day(kid, "4");
    f.insert({{"contenttyp", "0"}, {"content", "3"}});
    // With a limit of 2 the third note is refused with the general error word, not with a special
    // id.
    EXPECT_EQ(ask(f).body, "unknown api");
}

TEST_F(Service, ListsNameEveryServedFileByPosition)
{
    // Three sources of a language's details are set up: the header inside the XML, a sidecar
    // ending in ".info", and neither. Entries are numbered from 1 by file name, so de_DE is 1,
    // fr_FR is 2 and it_IT is 3, whatever the order of writing.
    dir.writeFile("files/lang/fr_FR.xml",
                  "<?xml version=\"1.0\"?><ini><section name=\"general\">"
                  "<ident name=\"name\">Fran&#231;ais &amp; co</ident>"
                  "<ident name=\"author\">P</ident><ident name=\"ver\">2.1</ident>"
                  "<ident name=\"url\">https://p.example/</ident></section></ini>");
    dir.writeFile("files/lang/de_DE.xml", "<ini/>");
    dir.writeFile("files/lang/de_DE.xml.info", "langname=Deutsch\nversion=3\n");
    dir.writeFile("files/lang/notes.txt", "not a language");
    dir.writeFile("files/lang/it_IT.xml", "<html>no header</html>");
    dir.writeFile("files/dics/de_DE.oxt", "PK\x03\x04");
    const std::string langs = ask({{"task", "1"}}).body;
    EXPECT_NE(langs.find(
                  "<1><langname>Deutsch</langname><langcode>de_DE</langcode>"
                  "<version>3</version><author></author>"
                  "<dlurl>https://diary.home:8443/downloads/lang/de_DE.xml</dlurl><www></www></1>"),
              std::string::npos)
        << langs;
    // The numeric entity in the header is decoded to a real letter, and the ampersand is decoded
    // and then escaped again for the answer.
    EXPECT_NE(langs.find("<2><langname>Français &amp; co</langname>"), std::string::npos) << langs;
    // Without a header or sidecar the code stands for the name.
    EXPECT_NE(langs.find("<3><langname>it_IT</langname><langcode>it_IT</langcode>"),
              std::string::npos)
        << langs;
    // Of the five files in the folder only the three ending in ".xml" are listed; the text file
    // and the sidecar take no position.
    EXPECT_EQ(langs.find("<4>"), std::string::npos);
    const std::string dics = ask({{"task", "0"}}).body;
    EXPECT_NE(dics.find("<1><langname>de_DE</langname><langcode>de_DE</langcode><version></version>"
                        "<author></author><dlurl>https://diary.home:8443/downloads/dics/de_DE.oxt"
                        "</dlurl></1>"),
              std::string::npos)
        << dics;
    EXPECT_EQ(dics.find("<www>"), std::string::npos);

    EXPECT_FALSE(service->publicFile("lang", "fr_FR.xml").empty());
    // Paths, hidden files, sidecars and the empty name all give an empty result, even where such a
    // file exists, as the sidecar does.
    for (const char *bad : {"../service.db", ".hidden", "de_DE.xml.info", "", "a/b"})
        EXPECT_TRUE(service->publicFile("lang", bad).empty()) << bad;
    EXPECT_TRUE(service->publicFile("pictures", "x.png").empty());
}

// One refused request. "what" becomes the test's name, "picture" attaches an upload, and a field
// value of "$KID" is replaced by the id of a real login.
struct Refusal
{
    const char *what;
    std::map<std::string, std::string> fields;
    bool picture;
    std::string word;
};

class RefusedRequest : public Service, public testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedRequest, GetsTheErrorWordAndALogLine)
{
    addAccount("anna@home", "pw");
    const std::string kid = login("anna@home", "pw");
    // A copy, since the parameter is const and the real id is only known after the login at run
    // time.
    std::map<std::string, std::string> fields = GetParam().fields;
    for (auto &[name, value] : fields)
        if (value == "$KID")
            value = kid;
    std::optional<FilePart> file;
    // The name ends in .png but the bytes are no picture, so the refusal has to come from the
    // content.
    if (GetParam().picture)
        file = FilePart{"file", "x.png", "MZ this is a program"};
    // Drops whatever the login logged, so that exactly one line can be expected for the refused
    // request.
    logged.clear();
    EXPECT_EQ(ask(fields, file).body, GetParam().word);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("10.0.0.1 refused (" + GetParam().word + ")"), std::string::npos);
}

// A KID that belongs to no login gives "unknown usr", even 99999999999, which is beyond 32 bits.
// The other faults, such as a missing field, an impossible date, a text of 65537 characters or a
// file name with a path, give "unknown api".
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRequest,
    testing::Values(
        Refusal{"wrong api", {{"api", "2"}, {"task", "1"}}, false, "unknown api"},
        Refusal{"no task", {{"mail", "a"}}, false, "unknown api"},
        Refusal{"unknown task", {{"task", "9"}}, false, "unknown api"},
        Refusal{
            "login without password", {{"task", "2"}, {"mail", "anna@home"}}, false, "unknown api"},
        Refusal{"no KID",
                {{"task", "3"}, {"day", "1"}, {"month", "1"}, {"year", "2024"}},
                false,
                "unknown api"},
        Refusal{"KID of no login",
                {{"task", "3"}, {"KID", "12345"}, {"day", "1"}, {"month", "1"}, {"year", "2024"}},
                false,
                "unknown usr"},
        Refusal{"KID out of range",
                {{"task", "7"}, {"KID", "99999999999"}, {"month", "1"}, {"year", "2024"}},
                false,
                "unknown usr"},
        Refusal{"30 February",
                {{"task", "3"}, {"KID", "$KID"}, {"day", "30"}, {"month", "2"}, {"year", "2024"}},
                false,
                "unknown api"},
        Refusal{"month 13",
                {{"task", "7"}, {"KID", "$KID"}, {"month", "13"}, {"year", "2024"}},
                false,
                "unknown api"},
        Refusal{"text in a number",
                {{"task", "3"}, {"KID", "$KID"}, {"day", "1x"}, {"month", "1"}, {"year", "2024"}},
                false,
                "unknown api"},
        Refusal{"note type 2",
                {{"task", "4"},
                 {"KID", "$KID"},
                 {"day", "1"},
                 {"month", "1"},
                 {"year", "2024"},
                 {"contenttyp", "2"},
                 {"content", "x"}},
                false,
                "unknown api"},
        Refusal{"note text too long",
                {{"task", "4"},
                 {"KID", "$KID"},
                 {"day", "1"},
                 {"month", "1"},
                 {"year", "2024"},
                 {"contenttyp", "0"},
                 {"content", std::string(64 * 1024 + 1, 'x')}},
                false,
                "unknown api"},
        Refusal{"picture note without file",
                {{"task", "4"},
                 {"KID", "$KID"},
                 {"day", "1"},
                 {"month", "1"},
                 {"year", "2024"},
                 {"contenttyp", "1"},
                 {"content", "x"}},
                false,
                "unknown api"},
        Refusal{"picture that is a program",
                {{"task", "4"},
                 {"KID", "$KID"},
                 {"day", "1"},
                 {"month", "1"},
                 {"year", "2024"},
                 {"contenttyp", "1"},
                 {"content", "x"}},
                true,
                "unknown api"},
        Refusal{"picture by path",
                {{"task", "8"}, {"KID", "$KID"}, {"filename", "../../service.db"}},
                false,
                "unknown api"}),
    [](const testing::TestParamInfo<Refusal> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "30 February"
        // becomes "30_February". The names must stay unique after this replacement.
        std::string name = info.param.what;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(Service, RequestWithoutTheHeaderIsRefused)
{
    // Built by hand because ask() always sets secMode. A missing value and a wrong one have to be
    // refused alike, though the task itself needs no login.
    ServiceRequest r;
    r.fields = {{"api", "1"}, {"task", "1"}};
    r.remoteAddress = "10.0.0.1";
    EXPECT_EQ(service->answer(r).body, "unknown api");
    r.secMode = "other";
    EXPECT_EQ(service->answer(r).body, "unknown api");
}

} // namespace
