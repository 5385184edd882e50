#pragma once

#include "speech/SpeechBackend.h"

#include <QList>
#include <QVoice>

#include <memory>

class QTextToSpeech;

namespace lrvzq {

// Qt's text-to-speech: speech-dispatcher where it answers, else flite, which is built in and
// always has its voices (it still needs an audio device to speak).
class QtSpeechBackend : public SpeechBackend
{
    Q_OBJECT
public:
    // engine: a Qt engine name; empty picks as above.
    explicit QtSpeechBackend(const QString &engine = QString(), QObject *parent = nullptr);
    ~QtSpeechBackend() override;

    QString engineName() const { return m_engineName; }
    static QString voiceDescription(const QVoice &voice);

    QStringList voices() const override;
    bool selectVoice(int index) override;
    void say(const QString &text) override;
    void pause() override;
    void resume() override;
    void stop() override;
    State state() const override;
    QString errorText() const override;

private:
    std::unique_ptr<QTextToSpeech> m_speech;
    QString m_engineName;
    QList<QVoice> m_voices;
};

} // namespace lrvzq
