/*
 * Checks how installSpeech() ties a reading to the window: the voice list, the start, pause and
 * stop actions, the closing steps and the sticky note after a login. SpeechHost catches what is
 * installed, ScriptedSpeech plays the engine, and the tests trigger the caught actions and compare
 * both ends. Each fixture test calls install() first, because the action map and the engine and
 * reader pointers are empty until then, and logs a user in afterwards. The last test drives a
 * Tstickynote1 alone.
 */
#include "speech/ui/SpeechPart.h"

#include "accounts/AccountStore.h"
#include "settings/UserSettings.h"
#include "speech/ui/Tstickynote1.h"
#include "tests/speech/ScriptedSpeech.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TempWorkdir.h"
#include "tests/support/TestHost.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace lrvzq;
using lrvzq::test::ScriptedSpeech;
using lrvzq::test::TempWorkdir;

namespace {

// The window side: keeps what the part installs.
class SpeechHost : public test::TestHost
{
public:
    std::map<QString, QAction *> actions;
    QComboBox *voices = nullptr;
    std::multimap<int, std::function<void()>> closingSteps;
    // Turns null by itself once the note is deleted, so isNull() covers both a note that never
    // came and one that has gone.
    QPointer<QWidget> note;

    // The object name is the key, so an action needs its name before it is added; a second action
    // of the same name would replace the first.
    void addRibbonAction(const QString &, const QString &, const QString &, QAction *a) override
    {
        actions[a->objectName()] = a;
    }
    void addRibbonWidget(const QString &, const QString &, const QString &, QWidget *w) override
    {
        voices = qobject_cast<QComboBox *>(w);
    }
    // A multimap keeps steps that share an order number and runs through them from the lowest
    // number up.
    void addClosingStep(int order, std::function<void()> step) override
    {
        closingSteps.emplace(order, std::move(step));
    }
    void setSideNote(QWidget *widget) override { note = widget; }
    QByteArray currentEntryRtf() override { return "{\\rtf1 Guten Morgen.\\par}"; }
};

class SpeechPartTest : public ::testing::Test
{
protected:
    TempWorkdir t;
    SpeechHost host;
    ScriptedSpeech *engine = nullptr;
    SpeechReader *reader = nullptr;

    void SetUp() override
    {
        host.doc.dirs().workingdir = t.mkdir(QStringLiteral("work/"));
        // The log is shared by the tests of this program, so old messages have to go before a test
        // counts its own.
        test::PromptLog::clear();
    }

    void install(bool failOnSay = false, std::optional<bool> autoLoginBefore = std::nullopt)
    {
        reader = installSpeech(
            host,
            [this, failOnSay] {
                // failOnSay is captured by value because the factory may run after install() has
                // returned. The returned pointer owns the object; engine only watches it.
                auto e = std::make_unique<ScriptedSpeech>();
                e->failOnSay = failOnSay;
                engine = e.get();
                return e;
            },
            autoLoginBefore);
    }

    void logIn()
    {
        LoggedInUser user{QStringLiteral("anna"), SecretString(QStringLiteral("pw")), QString(),
                          SecretString(), t.mkdir(QStringLiteral("work/anna/"))};
        host.doc.logIn(user);
    }

    // at() throws for a name that was never added, so a missing action fails the test instead of
    // reading a null pointer.
    bool enabled(const char *name) { return host.actions.at(QLatin1String(name))->isEnabled(); }
};

TEST_F(SpeechPartTest, VoicesGoToTheListAndTheDocumentAndAPickIsStored)
{
    install();
    ASSERT_NE(host.voices, nullptr);
    // Microsoft Mary is left out, so Kal, at 2 in the engine's own list, is at 1 here; voiceIndex
    // below counts in this shorter list.
    EXPECT_EQ(host.doc.preferences().voices,
              (QStringList{QStringLiteral("Anna (German)"), QStringLiteral("Kal (English)")}));
    EXPECT_EQ(host.voices->count(), 2);
    logIn();
    // The pick follows logIn() because it is read back from the user's own directory.
    host.voices->setCurrentIndex(1);
    EXPECT_EQ(UserSettings(host.doc.dirs().userdir).readText(UserKeys::selVoice),
              QStringLiteral("Kal (English)"));
    EXPECT_EQ(host.doc.preferences().voiceIndex, 1);
    host.voices->setCurrentIndex(-1);
    EXPECT_FALSE(enabled("startReading")) << "Start needs a voice";
}

TEST_F(SpeechPartTest, TheButtonsFollowTheReadingAndClosingStops)
{
    install();
    logIn();
    EXPECT_TRUE(enabled("startReading"));
    EXPECT_FALSE(enabled("pauseReading"));
    EXPECT_FALSE(enabled("stopReading"));

    host.actions.at(QStringLiteral("startReading"))->trigger();
    // ScriptedSpeech changes its state inside the call, so the buttons can be checked right after
    // trigger() without an event loop.
    EXPECT_EQ(engine->said, QStringList{QStringLiteral("Guten Morgen.")});
    EXPECT_FALSE(enabled("startReading"));
    EXPECT_TRUE(enabled("pauseReading"));
    EXPECT_TRUE(enabled("stopReading"));

    host.actions.at(QStringLiteral("pauseReading"))->trigger();
    EXPECT_TRUE(enabled("startReading")) << "Start resumes";
    EXPECT_FALSE(enabled("pauseReading"));
    EXPECT_TRUE(enabled("stopReading")) << "a paused reading can be stopped";

    host.actions.at(QStringLiteral("startReading"))->trigger();
    EXPECT_EQ(reader->reading(), SpeechReader::Reading::InProgress);
    for (auto &[order, step] : host.closingSteps)
        step();
    EXPECT_EQ(reader->reading(), SpeechReader::Reading::None);
    EXPECT_TRUE(engine->calls.contains(QStringLiteral("stop")));
    EXPECT_TRUE(enabled("startReading"));
}

TEST_F(SpeechPartTest, AnEngineThatCannotSpeakShowsWhyAndLeavesStartEnabled)
{
    install(true);
    logIn();
    host.actions.at(QStringLiteral("startReading"))->trigger();
    ASSERT_EQ(test::PromptLog::messages().size(), 1);
    EXPECT_TRUE(test::PromptLog::messages().first().contains(QStringLiteral("No audio device")));
    EXPECT_TRUE(enabled("startReading"));
    EXPECT_FALSE(enabled("stopReading"));
}

TEST_F(SpeechPartTest, TheStickyNoteComesOnlyAfterAnAutomaticLogin)
{
    install();
    ASSERT_TRUE(
        saveAutoLogin(host.doc.dirs().workingdir, QStringLiteral("bert"), QStringLiteral("pw")));
    logIn(); // autologin.ini names someone else: the dialog logged anna in
    EXPECT_TRUE(host.note.isNull());

    SpeechHost second;
    second.doc.dirs().workingdir = host.doc.dirs().workingdir;
    // The second part starts in the same directory, where the file naming bert already lies;
    // saving anna's name afterwards makes file and login agree.
    installSpeech(second, [] { return std::make_unique<ScriptedSpeech>(); });
    ASSERT_TRUE(
        saveAutoLogin(second.doc.dirs().workingdir, QStringLiteral("anna"), QStringLiteral("pw")));
    second.doc.logIn({QStringLiteral("anna"), SecretString(QStringLiteral("pw")), QString(),
                      SecretString(), host.doc.dirs().workingdir + QStringLiteral("anna/")});
    ASSERT_FALSE(second.note.isNull());
    auto *note = qobject_cast<Tstickynote1 *>(second.note.data());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->stickyTimer->isActive());
    EXPECT_EQ(note->stickyTimer->interval(), 7500);
}

TEST_F(SpeechPartTest, NoNoteWhenTheLoginDialogJustSwitchedAutomaticLoginOn)
{
    // The second false says that automatic login was off before this login, so the file saved
    // below brings no note although it names anna.
    install(false, false);
    ASSERT_TRUE(
        saveAutoLogin(host.doc.dirs().workingdir, QStringLiteral("anna"), QStringLiteral("pw")));
    logIn();
    EXPECT_TRUE(host.note.isNull());
}

TEST_F(SpeechPartTest, TheLinkSwitchesAutomaticLoginOffAndClosesTheNote)
{
    install(false, true);
    ASSERT_TRUE(
        saveAutoLogin(host.doc.dirs().workingdir, QStringLiteral("anna"), QStringLiteral("pw")));
    logIn();
    ASSERT_FALSE(host.note.isNull());
    auto *note = qobject_cast<Tstickynote1 *>(host.note.data());
    note->setStepDelay(0);
    emit note->HTMLabel1->linkActivated(QStringLiteral("#off"));
    EXPECT_FALSE(autoLoginExists(host.doc.dirs().workingdir));
    EXPECT_EQ(test::PromptLog::messages(),
              QStringList{QStringLiteral("Automated login has been deactivated.")});
    // The note closes step by step, so the event loop has to run; QTRY_VERIFY does that until the
    // pointer is null or time is up.
    QTRY_VERIFY(host.note.isNull());
}

TEST(StickyNote, SlidesAwayByItselfInStepsOfFivePixels)
{
    QWidget pane;
    auto *note = new Tstickynote1(stickyNoteText(QString()), &pane);
    EXPECT_TRUE(note->HTMLabel1->text().contains(QStringLiteral("automatisch")));
    note->setStepDelay(0);
    QSignalSpy steps(note, &Tstickynote1::shrunk);
    QPointer<Tstickynote1> alive(note);
    note->stickyTimer->setInterval(10); // 7.5 s in the window
    note->stickyTimer->start();
    QTRY_VERIFY(alive.isNull());
    // The division drops the remainder, which takes one more, shorter step: a Height of 12 would
    // give 7, 2 and 0, and 12 / 5 + 1 is 3. Stopping here on a mismatch also keeps first() and
    // last() from an empty list.
    ASSERT_EQ(steps.size(), Tstickynote1::Height / 5 + 1);
    EXPECT_EQ(steps.first().first().toInt(), Tstickynote1::Height - 5);
    EXPECT_EQ(steps.last().first().toInt(), 0);
}

} // namespace
