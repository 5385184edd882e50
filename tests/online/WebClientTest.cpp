/*
 * Tests the online client, for the most part against a real service that is started once per suite
 * with one account and a few served files. SetUp resets the process-wide webClientSetup() and
 * points it at that service, so a test may bend single settings to provoke a failure. The
 * parameterized protocol cases share one body that logs in and makes a text note and a picture
 * note before the case's own check runs. Failures are looked for at separate levels: the request
 * itself, an error word in a successful reply, and an answer that does not parse. The last tests
 * need no service and feed parsers, settings and encoders directly.
 */
#include "online/WebClient.h"
#include "online/DownloadChecks.h"
#include "online/OnlineState.h"

#include "lang/Messages.h"

#include "tests/online/ServiceProcess.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace lrvzq;
using lrvzq::test::ServiceProcess;
using lrvzq::test::TempWorkdir;

namespace {

const QByteArray kPng("\x89PNG\r\n\x1A\n and the pixels", 25);
// The two ident values come back in the language list of task 1, as langName and version.
const QByteArray
    kLanguage("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><section name=\"general\">"
              "<ident name=\"name\">Français</ident><ident name=\"ver\">2.0</ident>"
              "</section></ini>\n");

// One service for the whole suite: starting it and making its certificates takes a while.
class WebClient : public testing::Test
{
protected:
    static inline ServiceProcess *service = nullptr;
    TempWorkdir dir;

    // EveryTask inherits this but is a suite of its own for gtest, so it gets its own service and
    // account; notes made there are not seen by the plain WebClient tests.
    static void SetUpTestSuite()
    {
        service = test::SuiteService::start();
        if (service->isRunning()) {
            (void)service->addUser(QStringLiteral("anna@home"), QStringLiteral("Anna's pw"));
            service->serveFile(QStringLiteral("lang"), QStringLiteral("fr_FR.xml"), kLanguage);
            // Broken on purpose: the service still lists it, but the content check of a download
            // has to refuse it.
            service->serveFile(QStringLiteral("lang"), QStringLiteral("xx_XX.xml"),
                               "not xml at all");
            service->serveFile(QStringLiteral("dics"), QStringLiteral("de_DE.oxt"),
                               "PK\x03\x04 dictionaries.xcu de_DE.dic");
        }
    }
    static void TearDownTestSuite()
    {
        test::SuiteService::stop();
        service = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without a service.
        ASSERT_TRUE(service->isRunning()) << service->problem().toStdString();
        // Starts from defaults because tests change endpoint, caFile and secMode in this shared
        // object and do not put them all back.
        webClientSetup() = WebClientSetup();
        webClientSetup().settings.endpoint = service->baseUrl();
        webClientSetup().settings.caFile = service->caFile();
        webClientSetup().userName = QStringLiteral("anna");
    }
};

// Gives the positive id that the note tasks send as KID, or a negative code. A further login gives
// a different id, which task2_login checks.
int login()
{
    QString message;
    return loginOnlineAccount(QStringLiteral("anna@home"), QStringLiteral("Anna's pw"), &message);
}

// --- Every task of the protocol, through the client, against the real service ---------------

struct TaskCase
{
    // Becomes part of the gtest name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char *name;
    // Sends the task (after a login and a note of 5 March 2026 made by the fixture) and checks it.
    std::function<void(int kid, int noteId, const QString &picture)> run;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from WebClient.
class EveryTask : public WebClient, public testing::WithParamInterface<TaskCase>
{
};

// Text notes use the default day 5 and picture notes day 6, so that day 7 stays empty for the
// counts of task 7.
WebFields dayFields(int kid, int day = 5)
{
    return {{"day", QString::number(day)},
            {"month", "3"},
            {"year", "2026"},
            {"KID", QString::number(kid)}};
}

// Sends one task and expects success at all three levels: the request, no error word, a parsable
// answer. The checks are EXPECT because gtest's ASSERT macros need a function that returns void;
// after a failure the caller still gets an element, perhaps an empty one.
AnswerElement ask(int task, const WebFields &fields,
                  WebRequest::Form form = WebRequest::FormEncoded, const QString &file = QString())
{
    WebRequest r{task, fields, form, QStringLiteral("picture"), file};
    const WebReply reply = runWebRequest(r);
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    QString message;
    EXPECT_TRUE(checkResponse(reply.body, &message)) << reply.body.toStdString();
    AnswerElement root;
    EXPECT_TRUE(parseAnswer(reply.body, &root)) << reply.body.toStdString();
    return root;
}

// The note of that day with that id (other cases add notes to the same account).
const AnswerElement *noteById(const AnswerElement &day, int noteId)
{
    // The result points into day, so it lasts only as long as that answer. Passing ask() directly
    // works while the pointer is used within the same full expression, as the callers do.
    for (const AnswerElement &note : day.children)
        if (note.childInt("id") == noteId)
            return &note;
    return nullptr;
}

// Each case gets its own login, text note and picture note, so cases do not depend on each other's
// order, though their notes pile up in the one account.
TEST_P(EveryTask, RoundTrips)
{
    const int kid = login();
    ASSERT_GT(kid, 0);
    // The content holds a percent sign, an ampersand, an equals sign and a line break, which would
    // damage the form if sent unescaped; task3_notes_of_day compares the text that comes back.
    const AnswerElement created = ask(
        4, dayFields(kid) + WebFields{{"contenttyp", "0"}, {"content", "100% & more=yes\nok"}});
    // Task 4 answers with the new note's id inside info. An answer without info gives -1, which
    // the next line reports as a failure.
    const int noteId = created.child("info") ? created.child("info")->childInt("id") : -1;
    ASSERT_GT(noteId, 0);
    QTemporaryDir pics;
    // The space and the quotes test how the file name is written into the multipart request, where
    // a bare quote would end the name early.
    QFile png(pics.filePath("holiday \"x\".png"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly) && png.write(kPng) == kPng.size());
    // Closing flushes the bytes to disk before the client opens the file by its path.
    png.close();
    const AnswerElement picNote
        = ask(4, dayFields(kid, 6) + WebFields{{"contenttyp", "1"}, {"content", png.fileName()}},
              WebRequest::MultipartWithFile, png.fileName());
    ASSERT_GT(picNote.child("info")->childInt("id"), 0);
    const int picId = picNote.child("info")->childInt("id");
    // Asks for the name under which the service keeps the picture; task 8 needs this name, not the
    // local path sent above.
    const QString picture = noteById(ask(3, dayFields(kid, 6)), picId)->childText("content");
    GetParam().run(kid, noteId, picture);
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, EveryTask,
    testing::Values(
        TaskCase{"task0_dictionaries",
                 [](int, int, const QString &) {
                     QByteArray answer;
                     QString message;
                     ASSERT_TRUE(fetchDownloadList(0, &answer, &message));
                     QList<DownloadItem> items;
                     ASSERT_TRUE(parseDownloadList(answer, &items));
                     // SetUpTestSuite serves a single dictionary, so one entry is the whole list.
                     ASSERT_EQ(items.size(), 1);
                     EXPECT_EQ(items[0].langCode, "de_DE");
                     EXPECT_TRUE(items[0].dlURL.endsWith("/downloads/dics/de_DE.oxt"));
                 }},
        TaskCase{"task1_languages",
                 [](int, int, const QString &) {
                     QByteArray answer;
                     QString message;
                     ASSERT_TRUE(fetchDownloadList(1, &answer, &message));
                     QList<DownloadItem> items;
                     ASSERT_TRUE(parseDownloadList(answer, &items));
                     // Both served files are listed, the broken one too: the list says nothing
                     // about whether a download will pass its check.
                     ASSERT_EQ(items.size(), 2);
                     EXPECT_EQ(items[0].id, 1);
                     EXPECT_EQ(items[0].langName, QStringLiteral("Français"));
                     EXPECT_EQ(items[0].version, "2.0");
                     EXPECT_EQ(items[1].langCode, "xx_XX");
                 }},
        TaskCase{"task2_login", [](int kid, int, const QString &) { EXPECT_NE(login(), kid); }},
        TaskCase{"task3_notes_of_day",
                 [](int kid, int noteId, const QString &) {
                     const AnswerElement day = ask(3, dayFields(kid));
                     ASSERT_TRUE(day.child("number0"));
                     const AnswerElement *note = noteById(day, noteId);
                     ASSERT_TRUE(note);
                     EXPECT_EQ(note->childInt("contenttyp"), 0);
                     EXPECT_EQ(note->childText("content"), "100% & more=yes\nok");
                     // Set by the service, as the client sends no such field.
                     EXPECT_FALSE(note->childText("lastupdate").isEmpty());
                 }},
        TaskCase{"task4_picture_note",
                 [](int, int, const QString &picture) {
                     // The service keeps the extension but not the user's own file name.
                     EXPECT_TRUE(picture.endsWith(".png")) << picture.toStdString();
                     EXPECT_FALSE(picture.contains("holiday"));
                 }},
        TaskCase{"task5_update",
                 [](int kid, int noteId, const QString &) {
                     const AnswerElement a
                         = ask(5, dayFields(kid)
                                      + WebFields{{"contenttyp", "0"},
                                                  {"content", "new"},
                                                  {"noteid", QString::number(noteId)}});
                     EXPECT_EQ(a.child("info")->childText("updatetable"), "success");
                     // Reads the day again, since the word "success" alone does not show that the
                     // text was stored.
                     EXPECT_EQ(noteById(ask(3, dayFields(kid)), noteId)->childText("content"),
                               "new");
                 }},
        TaskCase{"task6_delete",
                 [](int kid, int noteId, const QString &) {
                     const AnswerElement a
                         = ask(6, dayFields(kid) + WebFields{{"noteid", QString::number(noteId)}});
                     EXPECT_EQ(a.child("info")->childText("deletedbresult"), "success");
                     // noteById gives null once the note is gone; other notes of that day may
                     // remain.
                     EXPECT_FALSE(noteById(ask(3, dayFields(kid)), noteId));
                 }},
        TaskCase{"task7_counts",
                 [](int kid, int, const QString &) {
                     // Without a day the task counts the whole month. March gives 31 elements,
                     // day1 to day31, including days with no notes.
                     const AnswerElement a = ask(
                         7, {{"month", "3"}, {"year", "2026"}, {"KID", QString::number(kid)}});
                     EXPECT_EQ(a.children.size(), 31);
                     // At least 1, not exactly 1, because cases that ran earlier left notes on
                     // days 5 and 6 of the same account. No test writes to day 7, so its count can
                     // be exact.
                     EXPECT_GE(a.child("day5")->childInt("count"), 1);
                     EXPECT_GE(a.child("day6")->childInt("count"), 1);
                     EXPECT_EQ(a.child("day7")->childInt("count"), 0);
                 }},
        TaskCase{"task8_picture",
                 [](int kid, int, const QString &picture) {
                     // The order of the fields matters here: the second half of the case replaces
                     // fields[1], the filename, and sends the same request again.
                     WebRequest r{8,
                                  {{"KID", QString::number(kid)}, {"filename", picture}},
                                  WebRequest::FileDownload,
                                  {},
                                  {}};
                     const WebReply reply = runWebRequest(r);
                     ASSERT_TRUE(reply.ok) << reply.error.toStdString();
                     EXPECT_EQ(reply.body, kPng);
                     r.fields[1].second = "missing.png";
                     EXPECT_FALSE(runWebRequest(r).ok); // 404 is a failed request
                 }}),
    [](const testing::TestParamInfo<TaskCase> &info) { return std::string(info.param.name); });

// --- Login, failures, TLS -----------------------------------------------------------------------

TEST_F(WebClient, LoginTellsUnknownMailAndWrongPassword)
{
    // The codes are a positive id for success, -1 for an unknown mail and -2 for a wrong password.
    // message is reused between the calls, so each failure has to put its own text in it.
    QString message;
    EXPECT_GT(loginOnlineAccount("anna@home", "Anna's pw", &message), 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(loginOnlineAccount("anna@home", "wrong", &message), -2);
    EXPECT_EQ(message, msg(MSG_ERROR_WRONGPW));
    EXPECT_EQ(loginOnlineAccount("nobody@home", "x", &message), -1);
    EXPECT_EQ(message, msg(MSG_ERROR_UNKNOWNUSR));
}

TEST_F(WebClient, NoteTasksOfAnIdNoLoginHoldsAreRefused)
{
    const WebReply reply
        = runWebRequest(WebRequest{3, dayFields(12345), WebRequest::FormEncoded, {}, {}});
    // The refusal comes as a successful reply whose body is an error word, so ok alone does not
    // tell that a task was done; checkResponse has to follow.
    ASSERT_TRUE(reply.ok);
    QString message;
    EXPECT_FALSE(checkResponse(reply.body, &message));
    EXPECT_EQ(message, msg(MSG_ERROR_UNKNOWNUSR));
}

TEST_F(WebClient, UntrustedOrMisnamedServerIsAFailedRequest)
{
    webClientSetup().settings.caFile.clear(); // the system's CAs do not know the test CA
    WebReply reply = runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}});
    EXPECT_FALSE(reply.ok);
    // The translated message forms the first line and the detail follows after the line break, so
    // only the start is compared.
    EXPECT_TRUE(reply.error.startsWith(msg(MSG_ERRORDURINGPOST) + "\n"))
        << reply.error.toStdString();
    // The TLS handshake fails before any HTTP answer is read.
    EXPECT_TRUE(reply.body.isEmpty());

    // The right CA is put back first, so that the host name is the only reason left for the next
    // failure.
    webClientSetup().settings.caFile = service->caFile();
    // The certificate names 127.0.0.1, not localhost.
    webClientSetup().settings.endpoint
        = QStringLiteral("https://localhost:%1").arg(service->port());
    EXPECT_FALSE(runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}}).ok);
}

TEST_F(WebClient, ASecondServiceCannotTakeOverTheSamePort)
{
    // With SO_REUSEPORT the kernel would share the port and hand it half of the connections.
    test::ServiceProcess second(
        QStringLiteral(LRVZQ_SERVICE_PATH), dir.path(),
        {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(service->port())});
    // The port is set only from a "listening on" line, so a service that cannot bind ends up as
    // not running. Its root is a folder of its own, which leaves the port as the only thing the
    // two compete for.
    EXPECT_FALSE(second.isRunning());
    // Several requests, because on a shared port a single one could reach the first service by
    // luck.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}}).ok);
}

TEST_F(WebClient, WrongHeaderValueAndHttpErrorsAreNotSuccess)
{
    // The request itself gets through; the service answers with an error word that checkResponse
    // turns into the message for a wrong API.
    webClientSetup().settings.secMode = QStringLiteral("other");
    const WebReply refused = runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}});
    QString message;
    EXPECT_FALSE(checkResponse(refused.body, &message));
    EXPECT_EQ(message, msg(MSG_ERROR_WRONGAPI));

    // Restored before the next step, or the wrong mode could be what makes that request fail.
    webClientSetup().settings.secMode = OnlineSettings::defaultSecMode();
    webClientSetup().settings.endpoint = service->baseUrl() + "/nothing";
    const WebReply notFound = runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}});
    EXPECT_FALSE(notFound.ok);
    EXPECT_EQ(notFound.status, 404);

    // Needed before the next request is even built, because login() runs while its fields are put
    // together.
    webClientSetup().settings.endpoint = service->baseUrl();
    // 13 MiB of a letter that needs no escaping, so the body is hardly larger than the content.
    // The client has to report status 413 although the service turns the request down because of
    // its size.
    const WebReply tooLarge = runWebRequest(WebRequest{
        4,
        dayFields(login())
            + WebFields{{"contenttyp", "0"}, {"content", QString(13 * 1024 * 1024, 'x')}},
        WebRequest::FormEncoded,
        {},
        {}});
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_EQ(tooLarge.status, 413);
}

TEST_F(WebClient, WindowKeepsHandlingEventsWhileARequestRuns)
{
    bool handled = false;
    // A zero timer fires only from a running event loop. handled can therefore be true after the
    // call only if runWebRequest kept events going while it waited.
    QTimer::singleShot(0, [&] { handled = true; });
    EXPECT_TRUE(runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}}).ok);
    EXPECT_TRUE(handled);
}

// --- Checked downloads ---------------------------------------------------------------------------

TEST_F(WebClient, LanguageFileIsCheckedBeforeItReplacesAnything)
{
    // The old content shows both outcomes: a good download replaces it, and a refused one must
    // leave it as it was.
    const QString target = dir.writeFile("lang/fr_FR.xml", "old");
    ASSERT_TRUE(downloadChecked(webClientSetup(), service->baseUrl() + "/downloads/lang/fr_FR.xml",
                                target, kMaxLanguageFileBytes, isLanguageFile, {})
                    .ok);
    EXPECT_EQ(TempWorkdir::readFile(target), kLanguage);

    // Three refusals hit this same file in turn: wrong content, a missing file on the server and a
    // limit that is too small. "old" must survive them all.
    const QString other = dir.writeFile("lang/xx_XX.xml", "old");
    EXPECT_EQ(downloadChecked(webClientSetup(), service->baseUrl() + "/downloads/lang/xx_XX.xml",
                              other, kMaxLanguageFileBytes, isLanguageFile, {})
                  .failure,
              WebFailure::WrongKind);
    EXPECT_EQ(TempWorkdir::readFile(other), "old");
    EXPECT_EQ(downloadChecked(webClientSetup(), service->baseUrl() + "/downloads/lang/none.xml",
                              other, kMaxLanguageFileBytes, isLanguageFile, {})
                  .failure,
              WebFailure::HttpStatus);
    // This file passed its check above, so with a limit of 10 bytes only its size can be the
    // reason.
    EXPECT_EQ(downloadChecked(webClientSetup(), service->baseUrl() + "/downloads/lang/fr_FR.xml",
                              other, 10, isLanguageFile, {})
                  .failure,
              WebFailure::TooLarge);
    EXPECT_EQ(TempWorkdir::readFile(other), "old");
    // Just fr_FR.xml and xx_XX.xml may be there. Hidden files are counted as well, so a temporary
    // file left by a failed download would show.
    EXPECT_EQ(QDir(dir.path() + "lang").entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(WebClient, DictionaryPackageIsChecked)
{
    const QString target = dir.path() + "de_DE.oxt";
    EXPECT_TRUE(downloadChecked(webClientSetup(), service->baseUrl() + "/downloads/dics/de_DE.oxt",
                                target, kMaxDictionaryBytes, isDictionaryPackage, {})
                    .ok);
    // The language file downloads well but is no dictionary package; as no target existed before,
    // none may appear.
    EXPECT_FALSE(downloadChecked(webClientSetup(), service->baseUrl() + "/downloads/lang/fr_FR.xml",
                                 dir.path() + "x.oxt", kMaxDictionaryBytes, isDictionaryPackage, {})
                     .ok);
    EXPECT_FALSE(QFile::exists(dir.path() + "x.oxt"));
}

// --- Pieces without the service --------------------------------------------------------------

class SafeName : public testing::TestWithParam<std::pair<const char *, const char *>>
{
};

// The second argument is the extension the name must have; an empty result means the address is
// refused.
TEST_P(SafeName, KeepsOnlyPlainBaseNames)
{
    EXPECT_EQ(safeDownloadName(QString::fromUtf8(GetParam().first), ".xml"),
              QString::fromUtf8(GetParam().second));
}

// Query and fragment are cut off, so "fr_FR.xml?v=2#top" gives "fr_FR.xml". Refused are encoded
// slashes and line breaks, spaces, a leading dot, another extension and an empty name. The name is
// never repaired into something usable.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SafeName,
    testing::Values(std::pair{"https://h/x/fr_FR.xml", "fr_FR.xml"},
                    std::pair{"https://h/fr_FR.xml?v=2#top", "fr_FR.xml"},
                    std::pair{"fr_FR.xml", "fr_FR.xml"}, std::pair{"https://h/../../x.sh", ""},
                    std::pair{"https://h/..%2F..%2Fa.xml", ""},
                    std::pair{"https://h/.hidden.xml", ""}, std::pair{"https://h/a b.xml", ""},
                    std::pair{"https://h/de_DE.oxt", ""}, std::pair{"https://h/", ""},
                    std::pair{"https://h/.xml", ""}, std::pair{"https://h/a%0A.xml", ""}));

struct ResponseCase
{
    QByteArray answer;
    bool accepted;
    // Compared only for refused answers; in the accepted rows MSG_ERROR is a filler, as the test
    // then expects "no error".
    MessageId message;
};

class Response : public testing::TestWithParam<ResponseCase>
{
};

TEST_P(Response, ErrorWordsOnlyWhenTheyAreTheWholeAnswer)
{
    QString message;
    EXPECT_EQ(checkResponse(GetParam().answer, &message), GetParam().accepted);
    EXPECT_EQ(message, GetParam().accepted ? QStringLiteral("no error") : msg(GetParam().message));
}

// The match is exact to the byte: a trailing line break or a capital letter makes the same words
// ordinary content. An empty answer passes here too, and it is parseAnswer that refuses it.
INSTANTIATE_TEST_SUITE_P(Words, Response,
                         testing::Values(ResponseCase{"unknown api", false, MSG_ERROR_WRONGAPI},
                                         ResponseCase{"unknown usr", false, MSG_ERROR_UNKNOWNUSR},
                                         ResponseCase{"wrong pw", false, MSG_ERROR_WRONGPW},
                                         ResponseCase{"unknown usr\n", true, MSG_ERROR},
                                         ResponseCase{"Wrong pw", true, MSG_ERROR},
                                         ResponseCase{"", true, MSG_ERROR},
                                         ResponseCase{"<r><id>5</id></r>", true, MSG_ERROR}));

TEST(Answer, ReadsNumericNamesNumbersAndMissingElements)
{
    AnswerElement root;
    // XML does not allow names that start with a digit, yet the parser has to take <1> and <2/>.
    // Text is trimmed and entities resolved, so " x &amp; y " becomes "x & y".
    ASSERT_TRUE(parseAnswer("<?xml version=\"1.0\"?><r><1><a> x &amp; y </a></1><2/>"
                            "<id>12abc</id><big>4294967297</big></r>",
                            &root));
    ASSERT_EQ(root.children.size(), 4);
    EXPECT_EQ(root.child("1")->childText("a"), "x & y");
    EXPECT_TRUE(root.child("2"));
    // A number followed by letters counts as no number and gives -1, the same value as a missing
    // element.
    EXPECT_EQ(root.childInt("id"), -1);
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1.
    EXPECT_EQ(root.childInt("big"), 1); // narrowed to 32 bits
    EXPECT_EQ(root.childInt("missing"), -1);
    EXPECT_EQ(root.childText("missing"), "");
}

TEST(Answer, RefusesDocumentTypesEntitiesAndBrokenDocuments)
{
    AnswerElement root;
    // The first two carry a document type, one with an entity and one pointing to an outside file.
    // The rest are a wrong end tag, an empty text, a text without an element and two root
    // elements.
    for (const char *bad : {"<!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>",
                            "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r/>", "<r><a></r>",
                            "", "text", "<r/><r/>"})
        EXPECT_FALSE(parseAnswer(bad, &root)) << bad;
    // Well-formed apart from its 17 MiB of spaces, so size is the only ground for refusing it.
    EXPECT_FALSE(parseAnswer("<r>" + QByteArray(17 * 1024 * 1024, ' ') + "</r>", &root));
}

TEST(OnlineState, StartsLoggedOffAndTellsTheWindow)
{
    // The state is shared by the whole process, so earlier tests could have changed it.
    resetOnlineState();
    EXPECT_FALSE(getOnlineModeActive());
    EXPECT_EQ(getKundenID(), -1);
    EXPECT_EQ(onlineState().apiVer, 1);
    EXPECT_EQ(getApiVersionString(), "v001");
    QList<bool> shown;
    setOnlineModeHandler([&](bool active) { shown << active; });
    setOnlineModeActive(true);
    setOnlineModeActive(false);
    EXPECT_EQ(shown, (QList<bool>{true, false}));
    // The handler refers to the local list shown, so it must be removed before the test returns.
    setOnlineModeHandler({});
}

TEST(OnlineSettingsFile, DefaultsAndSystemSettings)
{
    TempWorkdir dir;
    // A value from the environment would override caFile and spoil the check of the defaults.
    qunsetenv("LRVZQ_CA_FILE");
    OnlineSettings s = OnlineSettings::load(dir.path());
    EXPECT_EQ(s.serviceUrl(), "https://www.lorvenda-zq.example/webservice/lrvzq/webclient.php");
    EXPECT_EQ(s.secMode, "pqjuzct");
    EXPECT_EQ(s.caFile, "");
    dir.writeFile("lorvenda_zq_system.ini",
                  "[online]\nendpoint=https://diary.home:8443/\nsecmode=s3\ncafile=/etc/ca.pem\n");
    s = OnlineSettings::load(dir.path());
    // The slash at the end of the endpoint is not doubled when the service path is added.
    EXPECT_EQ(s.serviceUrl(), "https://diary.home:8443/webservice/lrvzq/webclient.php");
    EXPECT_EQ(s.secMode, "s3");
    EXPECT_EQ(s.caFile, "/etc/ca.pem");
    qputenv("LRVZQ_CA_FILE", "/tmp/test-ca.pem");
    // The environment wins over the cafile entry that is still in the ini file.
    EXPECT_EQ(OnlineSettings::load(dir.path()).caFile, "/tmp/test-ca.pem");
    // Later tests in the same process would otherwise load this path as well.
    qunsetenv("LRVZQ_CA_FILE");
}

TEST(Form, ValuesArePercentEncoded)
{
    // A space becomes %20, not a plus sign, and the line break is sent as %0D%0A.
    EXPECT_EQ(formEncode({{"key", "Lorvenda ZQ - 1.0 - anna"}, {"content", "50% & a=b\r\n"}}),
              "key=Lorvenda%20ZQ%20-%201.0%20-%20anna&content=50%25%20%26%20a%3Db%0D%0A");
    // Only the first equals sign splits: "a=b=c" gives a with "b=c", and "d" gives d with an empty
    // value.
    EXPECT_EQ(fieldsFromLines({"a=b=c", "d"}), (WebFields{{"a", "b=c"}, {"d", ""}}));
    WebClientSetup setup;
    setup.version = "2.1";
    setup.userName = "anna";
    // The first field joins program name, version and user name, here "Lorvenda ZQ - 2.1 - anna".
    // Task 8 is the exception checked below: its first field has an empty value.
    EXPECT_EQ(standardFields(setup, 3),
              (WebFields{{"key", "Lorvenda ZQ - 2.1 - anna"}, {"api", "1"}, {"task", "3"}}));
    EXPECT_EQ(standardFields(setup, 8)[0].second, "");
}

} // namespace
