/*
 * Drives one QTextToSpeech engine, chosen at construction, and translates its states into those of
 * the interface. The voice list is read once at the same time, and selectVoice() counts positions
 * in that stored list. When no engine qualifies the object stays usable without one: the list is
 * empty, selecting fails, speaking, pausing and stopping do nothing, and the state is Error.
 */
#include "speech/QtSpeechBackend.h"

#include <QLocale>
#include <QTextToSpeech>

namespace lrvzq {

namespace {
SpeechBackend::State fromQt(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Ready:
        return SpeechBackend::State::Ready;
    case QTextToSpeech::Speaking:
        return SpeechBackend::State::Speaking;
    case QTextToSpeech::Paused:
        return SpeechBackend::State::Paused;
    case QTextToSpeech::Error:
        return SpeechBackend::State::Error;
    }
    // Reached for an engine state outside the four cases, which therefore counts as an error.
    return SpeechBackend::State::Error;
}
} // namespace

QtSpeechBackend::QtSpeechBackend(const QString &engine, QObject *parent)
    : SpeechBackend(parent)
{
    const QStringList engines = QTextToSpeech::availableEngines();
    QStringList tried = engine.isEmpty()
                            ? QStringList{QStringLiteral("speechd"), QStringLiteral("flite")}
                            : QStringList{engine};
    // The first name that is available, is not in the error state and has at least one voice wins.
    // If speechd is listed but has no voices, its object is dropped and flite is tried.
    for (const QString &name : tried) {
        if (!engines.contains(name))
            continue;
        auto speech = std::make_unique<QTextToSpeech>(name);
        if (speech->state() != QTextToSpeech::Error && !speech->availableVoices().isEmpty()) {
            m_speech = std::move(speech);
            m_engineName = name;
            break;
        }
    }
    if (!m_speech)
        return;
    m_voices = m_speech->availableVoices();
    // Connected only after the choice, so state changes of a rejected candidate are not passed on.
    connect(m_speech.get(), &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State s) { emit stateChanged(fromQt(s)); });
}

QtSpeechBackend::~QtSpeechBackend()
{
    if (m_speech)
        m_speech->stop();
}

QString QtSpeechBackend::voiceDescription(const QVoice &voice)
{
    // A voice named Alpha with a German locale gives "Alpha (German)". Both arguments go into one
    // arg() call, so a percent sign in the name is not taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(voice.name(),
                                         QLocale::languageToString(voice.locale().language()));
}

QStringList QtSpeechBackend::voices() const
{
    QStringList list;
    for (const QVoice &v : m_voices)
        list.append(voiceDescription(v));
    return list;
}

bool QtSpeechBackend::selectVoice(int index)
{
    if (!m_speech || index < 0 || index >= m_voices.size())
        return false;
    const QVoice &voice = m_voices.at(index);
    // A voice speaks its own language; the engine's locale has to follow before the voice.
    if (m_speech->locale() != voice.locale())
        m_speech->setLocale(voice.locale());
    m_speech->setVoice(voice);
    return true;
}

void QtSpeechBackend::say(const QString &text)
{
    if (m_speech)
        m_speech->say(text);
}

void QtSpeechBackend::pause()
{
    if (m_speech)
        m_speech->pause();
}

void QtSpeechBackend::resume()
{
    if (m_speech)
        m_speech->resume();
}

void QtSpeechBackend::stop()
{
    if (m_speech)
        m_speech->stop();
}

SpeechBackend::State QtSpeechBackend::state() const
{
    return m_speech ? fromQt(m_speech->state()) : State::Error;
}

QString QtSpeechBackend::errorText() const
{
    return m_speech ? m_speech->errorString() : QString();
}

} // namespace lrvzq
