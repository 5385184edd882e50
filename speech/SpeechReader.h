#pragma once

#include "speech/SpeechBackend.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace lrvzq {

// Descriptions that are never offered, whatever the engine lists.
bool isExcludedVoice(const QString &description);
// The usable voices: all but the excluded ones, in the engine's order.
QStringList usableVoices(const QStringList &all);
// Position of the voice with that description among all voices; -1 when none has it.
int getVoiceIndex(const QStringList &all, const QString &voiceName);

// One reading at a time of a text copied from the editor: none -> in progress -> paused -> in
// progress -> none. The engine is made at the first start and kept for the run; each new reading
// selects its voice again. Everything runs on the user-interface thread; the engine speaks on its
// own.
class SpeechReader : public QObject
{
    Q_OBJECT
public:
    enum class Reading { None, InProgress, Paused };
    using BackendFactory = std::function<std::unique_ptr<SpeechBackend>()>;

    explicit SpeechReader(BackendFactory factory, QObject *parent = nullptr);
    ~SpeechReader() override;

    // The engine's usable voices (made on first use).
    QStringList voices();
    // Start: toggles the pause of a reading in progress, else starts reading text with voiceName.
    // False with a message when the voice is gone or the engine cannot speak.
    [[nodiscard]] bool start(const QString &text, const QString &voiceName, QString *error);
    void pauseVoice();
    // Skips the rest of the text and ends the reading.
    void AbortVoice();

    Reading reading() const { return m_reading; }
    bool voicePaused() const { return m_reading == Reading::Paused; }

signals:
    void readingChanged(lrvzq::SpeechReader::Reading reading);
    // The engine failed while speaking (no audio device, ...); the reading has ended.
    void failed(const QString &message);

private:
    BackendFactory m_factory;
    std::unique_ptr<SpeechBackend> m_backend;

    Reading m_reading = Reading::None;
    bool m_starting = false;

    SpeechBackend *backend();
    void setReading(Reading reading);
    void engineStateChanged(SpeechBackend::State state);
};

} // namespace lrvzq
