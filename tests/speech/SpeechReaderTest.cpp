/*
 * Follows a SpeechReader through start, pause, resume, stop, end of text and failure, first with
 * ScriptedSpeech and then with the system's flite engine. The reader gets its engine from a
 * factory; ReaderTest keeps a bare pointer to that engine, so a test can compare what the reader
 * reports with what the engine was told. The two free functions that filter and look up voices are
 * tested apart from it.
 */
#include "speech/SpeechReader.h"
#include "speech/QtSpeechBackend.h"
#include "tests/speech/ScriptedSpeech.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::ScriptedSpeech;
using Reading = SpeechReader::Reading;

namespace {

class ReaderTest : public ::testing::Test
{
protected:
    // Must stand before reader: if the factory ran in the reader's constructor, a later nullptr
    // initialiser would wipe out the pointer it stored.
    ScriptedSpeech *engine = nullptr;
    SpeechReader reader{[this] {
        auto e = std::make_unique<ScriptedSpeech>();
        engine = e.get();
        return e;
    }};
    QString error;
};

TEST(VoiceList, LeavesOutTheExcludedVoicesInTheEnginesOrder)
{
    EXPECT_EQ(usableVoices({QStringLiteral("Microsoft Mary"), QStringLiteral("Anna"),
                            QStringLiteral("Sample TTS Voice"), QStringLiteral("Microsoft Mike"),
                            QStringLiteral("Bert")}),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
    const QStringList all{QStringLiteral("Microsoft Mary"), QStringLiteral("Anna")};
    // Anna is at 0 among the usable voices but at 1 in the full list, and the full list is what
    // selectVoice() counts in.
    EXPECT_EQ(getVoiceIndex(all, QStringLiteral("Anna")), 1) << "position among all voices";
    EXPECT_EQ(getVoiceIndex(all, QStringLiteral("Gone")), -1);
}

TEST_F(ReaderTest, StartPauseStartResumesWhereItPaused)
{
    EXPECT_EQ(reader.voices(),
              (QStringList{QStringLiteral("Anna (German)"), QStringLiteral("Kal (English)")}));
    ASSERT_TRUE(
        reader.start(QStringLiteral("Guten Tag."), QStringLiteral("Anna (German)"), &error));
    EXPECT_EQ(engine->selected, 1);
    EXPECT_EQ(reader.reading(), Reading::InProgress);
    reader.pauseVoice();
    EXPECT_EQ(reader.reading(), Reading::Paused);
    EXPECT_TRUE(reader.voicePaused());
    // While a reading is paused, start() drops the new text, resumes the old one and still returns
    // true.
    ASSERT_TRUE(
        reader.start(QStringLiteral("other text"), QStringLiteral("Anna (German)"), &error));
    EXPECT_EQ(reader.reading(), Reading::InProgress);
    EXPECT_EQ(engine->said, QStringList{QStringLiteral("Guten Tag.")}) << "resumed, not restarted";
    EXPECT_EQ(engine->calls, (QStringList{QStringLiteral("pause"), QStringLiteral("resume")}));
}

TEST_F(ReaderTest, StartStopStartReadsTheCurrentTextFromTheBeginning)
{
    ASSERT_TRUE(reader.start(QStringLiteral("first"), QStringLiteral("Kal (English)"), &error));
    reader.pauseVoice();
    reader.AbortVoice(); // stop also ends a paused reading
    EXPECT_EQ(reader.reading(), Reading::None);
    ASSERT_TRUE(reader.start(QStringLiteral("second"), QStringLiteral("Kal (English)"), &error));
    EXPECT_EQ(engine->said, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // The engine goes to Ready by itself here, without a call to AbortVoice().
    engine->finish();
    EXPECT_EQ(reader.reading(), Reading::None) << "the end of the text ends the reading";
}

TEST_F(ReaderTest, AMissingVoiceOrAudioDeviceEndsTheStartWithAMessage)
{
    EXPECT_FALSE(reader.start(QStringLiteral("x"), QStringLiteral("Removed voice"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Removed voice")));
    EXPECT_EQ(reader.reading(), Reading::None);
    // engine is set although the start failed: the factory has run by the time a voice is refused.
    EXPECT_TRUE(engine->said.isEmpty());

    engine->failOnSay = true;
    // Emptied so that the message of the first failure cannot pass for the second.
    error.clear();
    EXPECT_FALSE(reader.start(QStringLiteral("x"), QStringLiteral("Kal (English)"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("No audio device")));
    EXPECT_EQ(reader.reading(), Reading::None);
}

// The system's engine: flite always lists its voices; whether it can speak depends on an audio
// device. Either it speaks (and pauses and stops) or it says why not; no test needs a sound card.
class SystemEngine : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SystemEngine, FliteSpeaksOrSaysWhyNot)
{
    auto flite = std::make_unique<QtSpeechBackend>(QStringLiteral("flite"));
    if (flite->voices().isEmpty())
        GTEST_SKIP() << "no flite engine on this machine";
    const QString voice = flite->voices().first();
    // This factory can hand over the engine only once: flite is null after the move, so nothing
    // below uses it.
    SpeechReader reader([&flite] { return std::move(flite); });
    // start() reports what fails at once through error; this spy catches what the engine reports
    // later.
    QSignalSpy failed(&reader, &SpeechReader::failed);
    QString error;
    if (!reader.start(QString::fromUtf8(GetParam()), voice, &error)) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(reader.reading(), Reading::None);
        return;
    }
    // The engine may find out only now that there is nothing to play on.
    QTest::qWait(200);
    if (!failed.isEmpty()) {
        EXPECT_EQ(reader.reading(), Reading::None);
        return;
    }
    reader.pauseVoice();
    EXPECT_EQ(reader.reading(), Reading::Paused);
    reader.AbortVoice();
    EXPECT_EQ(reader.reading(), Reading::None);
}

// Runs the test once per text. Each text must take longer to speak than the 200 ms wait, or no
// reading would be left to pause.
INSTANTIATE_TEST_SUITE_P(Texts, SystemEngine,
                         ::testing::Values("Heute war ein schöner Tag am See.",
                                           "Today was a fine day at the lake."));

} // namespace
