#pragma once

#include <QObject>
#include <QStringList>

namespace lrvzq {

// The operations reading aloud needs from a speech engine: its voices with a description each,
// selecting one by position, speaking a text without waiting, pause, resume and stop.
class SpeechBackend : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Speaking, Paused, Error };

    using QObject::QObject;
    ~SpeechBackend() override = default;

    virtual QStringList voices() const = 0;
    [[nodiscard]] virtual bool selectVoice(int index) = 0;
    virtual void say(const QString &text) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;
    // Why the engine is in State::Error.
    virtual QString errorText() const = 0;

signals:
    void stateChanged(lrvzq::SpeechBackend::State state);
};

} // namespace lrvzq
