#pragma once

#include "speech/SpeechBackend.h"

namespace lrvzq::test {

// An engine that speaks into nothing: it takes the calls, records them and changes its state as a
// real engine does, so that the reading's states can be followed without a sound card. finish()
// ends the text; failOnSay makes say() fail as an engine without an audio device does.
class ScriptedSpeech : public SpeechBackend
{
public:
    QStringList voiceList{QStringLiteral("Microsoft Mary"), QStringLiteral("Anna (German)"),
                          QStringLiteral("Kal (English)")};
    QStringList said;
    QStringList calls;
    int selected = -1;
    bool failOnSay = false;

    QStringList voices() const override { return voiceList; }
    bool selectVoice(int index) override
    {
        selected = index;
        return index >= 0 && index < voiceList.size();
    }
    void say(const QString &text) override
    {
        said.append(text);
        set(failOnSay ? State::Error : State::Speaking);
    }
    void pause() override { calls << QStringLiteral("pause"), set(State::Paused); }
    void resume() override { calls << QStringLiteral("resume"), set(State::Speaking); }
    void stop() override { calls << QStringLiteral("stop"), set(State::Ready); }
    void finish() { set(State::Ready); }
    State state() const override { return m_state; }
    QString errorText() const override
    {
        return m_state == State::Error ? QStringLiteral("No audio device available") : QString();
    }

private:
    State m_state = State::Ready;
    void set(State s)
    {
        m_state = s;
        emit stateChanged(s);
    }
};

} // namespace lrvzq::test
