/*
 * Turns the start, pause and stop calls and the engine's state signals into one reading state.
 * setReading() is the one place that changes this state, and it signals only real changes. Pause,
 * resume and abort set the new state before they call the engine, so whatever the engine reports
 * during the call is judged against the new state. A text that runs to its end is noticed in
 * engineStateChanged(), where Ready during a reading in progress ends it.
 */
#include "speech/SpeechReader.h"

#include "lang/Translate.h"

namespace lrvzq {

namespace {
const QString kSection = QStringLiteral("speech");
}

bool isExcludedVoice(const QString &description)
{
    static const QStringList excluded{QStringLiteral("Microsoft Mary"),
                                      QStringLiteral("Microsoft Mike"),
                                      QStringLiteral("Sample TTS Voice")};
    return excluded.contains(description);
}

QStringList usableVoices(const QStringList &all)
{
    QStringList list;
    for (const QString &v : all) {
        if (!isExcludedVoice(v))
            list.append(v);
    }
    return list;
}

int getVoiceIndex(const QStringList &all, const QString &voiceName)
{
    return int(all.indexOf(voiceName));
}

SpeechReader::SpeechReader(BackendFactory factory, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
{
}

SpeechReader::~SpeechReader()
{
    if (m_backend && m_reading != Reading::None)
        m_backend->stop();
}

SpeechBackend *SpeechReader::backend()
{
    // A factory that returned null is asked again at the next call, since nothing was stored.
    if (!m_backend && m_factory) {
        m_backend = m_factory();
        if (m_backend)
            connect(m_backend.get(), &SpeechBackend::stateChanged, this,
                    &SpeechReader::engineStateChanged);
    }
    return m_backend.get();
}

QStringList SpeechReader::voices()
{
    SpeechBackend *engine = backend();
    return engine ? usableVoices(engine->voices()) : QStringList();
}

bool SpeechReader::start(const QString &text, const QString &voiceName, QString *error)
{
    // With a reading under way the text and voice arguments are ignored and error is left
    // untouched.
    if (m_reading != Reading::None) {
        pauseVoice();
        return true;
    }
    SpeechBackend *engine = backend();
    // Looked up in the engine's full list, not in voices(), because selectVoice() counts in the
    // full list. If an excluded voice comes first and the wanted one second, the index must be 1,
    // though voices() shows the wanted one at 0.
    const int index = engine ? getVoiceIndex(engine->voices(), voiceName) : -1;
    if (index < 0 || !engine->selectVoice(index)) {
        if (error)
            *error
                = translate(kSection, QStringLiteral("msg_novoice"),
                            QStringLiteral("The voice \"%1\" is not installed on this computer."))
                      .arg(voiceName);
        return false;
    }
    setReading(Reading::InProgress);
    m_starting = true; // an error right away is this start's answer, not a separate failure
    engine->say(text);
    m_starting = false;
    // Signals raised inside say() were ignored, so the state is asked for directly.
    if (engine->state() == SpeechBackend::State::Error) {
        setReading(Reading::None);
        if (error)
            *error = translate(kSection, QStringLiteral("msg_cannotspeak"),
                               QStringLiteral("The text cannot be read aloud: %1"))
                         .arg(engine->errorText());
        return false;
    }
    return true;
}

void SpeechReader::pauseVoice()
{
    if (!m_backend || m_reading == Reading::None)
        return;
    if (m_reading == Reading::Paused) {
        setReading(Reading::InProgress);
        m_backend->resume();
    } else {
        // Set before pause(), so a Ready reported during the call does not pass for the end of the
        // text.
        setReading(Reading::Paused);
        m_backend->pause();
    }
}

void SpeechReader::AbortVoice()
{
    if (m_backend && m_reading != Reading::None) {
        setReading(Reading::None); // before stop(): its Ready is no longer this reading's end
        m_backend->stop();
    }
}

void SpeechReader::setReading(Reading reading)
{
    if (m_reading == reading)
        return;
    m_reading = reading;
    emit readingChanged(reading);
}

void SpeechReader::engineStateChanged(SpeechBackend::State state)
{
    if (m_reading == Reading::None || m_starting)
        return;
    if (state == SpeechBackend::State::Ready && m_reading == Reading::InProgress) {
        setReading(Reading::None); // the whole text was spoken
    } else if (state == SpeechBackend::State::Error) {
        // Fetched before setReading(), whose directly connected listeners run before the message
        // is built.
        const QString why = m_backend->errorText();
        setReading(Reading::None);
        emit failed(translate(kSection, QStringLiteral("msg_cannotspeak"),
                              QStringLiteral("The text cannot be read aloud: %1"))
                        .arg(why));
    }
}

} // namespace lrvzq
