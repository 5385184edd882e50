/*
 * Connects the voice box and the three ribbon actions to a SpeechReader and keeps them in step
 * with its state. A voice picked in the box goes into the document's preferences and, with a user
 * logged in, into that user's settings; a change made elsewhere comes back through
 * followPreferences() at login and whenever the window is activated. Changes the code makes to the
 * box are blocked from signalling, so they never count as the user's choice. The first login also
 * decides whether the sticky note appears, which relies on a look at the auto-login file taken
 * before that login.
 */
#include "speech/ui/SpeechPart.h"

#include "accounts/AccountStore.h"
#include "crypto/Wipe.h"
#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "richtext/RichTextIo.h"
#include "settings/UserSettings.h"
#include "speech/QtSpeechBackend.h"
#include "speech/ui/Tstickynote1.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

namespace lrvzq {

namespace {
const QString kMain = QStringLiteral("main");
constexpr int kSpeechClosingOrder = 5; // before anything that takes longer

QString mainText(const char *key, const char *english)
{
    return translate(kMain, QLatin1String(key), QLatin1String(english));
}

// Everything reading aloud keeps in the window; it lives as long as the window.
class SpeechPart : public QObject
{
public:
    // The window becomes the parent of this object, and this object the parent of the reader and
    // the actions, so they all go with the window. The auto-login answer has to be settled here:
    // once the login dialog has run, the file alone no longer tells whether it was there before.
    SpeechPart(DiaryHost &host, SpeechReader::BackendFactory factory,
               std::optional<bool> autoLoginFileBeforeLogin)
        : QObject(host.hostWindow())
        , m_host(host)
        , m_reader(new SpeechReader(std::move(factory), this))
        , m_autoLoginBefore(
              autoLoginFileBeforeLogin.value_or(autoLoginExists(host.document().dirs().workingdir)))
    {
        QWidget *window = host.hostWindow();
        m_voices = new QComboBox(window);
        m_voices->setObjectName(QStringLiteral("ComboBox2"));
        m_voices->setMinimumWidth(180);
        m_start = makeAction("startReading", QStyle::SP_MediaPlay);
        m_pause = makeAction("pauseReading", QStyle::SP_MediaPause);
        m_stop = makeAction("stopReading", QStyle::SP_MediaStop);
        loadTexts();
        const QString caption = mainText("sub_audio_1", "Text to speech");
        host.addRibbonWidget(QStringLiteral("tab_audio"), QStringLiteral("sub_audio_1"), caption,
                             m_voices);
        for (QAction *a : {m_start, m_pause, m_stop})
            host.addRibbonAction(QStringLiteral("tab_audio"), QStringLiteral("sub_audio_1"),
                                 caption, a);

        connect(m_start, &QAction::triggered, this, &SpeechPart::start);
        connect(m_pause, &QAction::triggered, this, &SpeechPart::pause);
        connect(m_stop, &QAction::triggered, this, &SpeechPart::stop);
        connect(m_reader, &SpeechReader::readingChanged, this, &SpeechPart::updateActions);
        connect(m_reader, &SpeechReader::failed, this, [this](const QString &message) {
            ui::Prompt::error(m_host.hostWindow(), message);
        });
        connect(m_voices, &QComboBox::currentIndexChanged, this, &SpeechPart::voicePicked);
        DiaryDocument &doc = host.document();
        connect(&doc, &DiaryDocument::userLoggedIn, this, &SpeechPart::loggedIn);
        connect(&doc, &DiaryDocument::loggingOff, this, [this] { m_reader->AbortVoice(); });
        // AbortVoice() does nothing when no reading is under way, so log-off and closing may both
        // call it.
        host.addClosingStep(kSpeechClosingOrder, [this] { m_reader->AbortVoice(); });
        // The settings dialog may have picked another voice: follow it when the window is back.
        window->installEventFilter(this);
        // Comes last because it ends in updateActions(), which needs the box and all three
        // actions. It also asks the reader for voices, so the speech engine is made here and not
        // at the first Play.
        fillVoices();
    }

    SpeechReader *reader() const { return m_reader; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event is only observed; the base class result lets the window handle it as usual.
        if (watched == m_host.hostWindow() && event->type() == QEvent::WindowActivate)
            followPreferences();
        return QObject::eventFilter(watched, event);
    }

private:
    DiaryHost &m_host;
    SpeechReader *m_reader;
    QComboBox *m_voices = nullptr;
    QAction *m_start = nullptr;
    QAction *m_pause = nullptr;
    QAction *m_stop = nullptr;
    bool m_firstLogin = true;
    bool m_autoLoginBefore = false;

    QAction *makeAction(const char *name, QStyle::StandardPixmap icon)
    {
        auto *action
            = new QAction(m_host.hostWindow()->style()->standardIcon(icon), QString(), this);
        // Actions start disabled and without text: loadTexts() supplies the words, and
        // updateActions() enables whatever fits the reading state.
        action->setObjectName(QLatin1String(name));
        action->setEnabled(false);
        return action;
    }

    void loadTexts()
    {
        m_start->setText(mainText("tts_play_title", "Play"));
        m_start->setToolTip(
            mainText("tts_play_text", "Starts to read the currently opened entry."));
        m_pause->setText(mainText("tts_pause_title", "Pause"));
        m_pause->setToolTip(mainText("tts_pause_text", "Pause the reading."));
        m_stop->setText(mainText("tts_stop_title", "Stop"));
        m_stop->setToolTip(mainText("tts_stop_text", "Stops the reading."));
    }

    // The start-up step: the system's voices into the list and into the document, where the
    // settings dialog takes its copy.
    void fillVoices()
    {
        const QStringList voices = m_reader->voices();
        m_host.document().preferences().voices = voices;
        // Clearing and refilling the box would otherwise signal index changes, and voicePicked()
        // would overwrite the preferred voiceIndex before anyone had chosen a voice.
        const QSignalBlocker block(m_voices);
        m_voices->clear();
        m_voices->addItems(voices);
        // The first voice is only a provisional choice; followPreferences() replaces it later when
        // the preferences hold another valid index.
        m_voices->setCurrentIndex(voices.isEmpty() ? -1 : 0);
        updateActions();
    }

    void followPreferences()
    {
        const int index = m_host.document().preferences().voiceIndex;
        // voiceIndex counts in the list that fillVoices() gave to both the box and the document.
        // With three voices 0 to 2 are followed, while -1 or 3 leaves the box as it is.
        if (index >= 0 && index != m_voices->currentIndex() && index < m_voices->count()) {
            // Blocked so that following a preference does not write it back to the user's
            // settings. voicePicked() then does not run, hence the call to updateActions() below.
            const QSignalBlocker block(m_voices);
            m_voices->setCurrentIndex(index);
            updateActions();
        }
    }

    void voicePicked(int index)
    {
        DiaryDocument &doc = m_host.document();
        // The preference in memory changes even with nobody logged in; the settings file is
        // written only for a logged-in user and a real choice. It receives the voice's
        // description, not its position.
        doc.preferences().voiceIndex = index;
        if (index >= 0 && doc.isLoggedIn())
            (void)UserSettings(doc.dirs().userdir)
                .writeText(UserKeys::selVoice, m_voices->itemText(index));
        updateActions();
    }

    void updateActions()
    {
        const SpeechReader::Reading r = m_reader->reading();
        const bool voiceChosen = m_voices->currentIndex() >= 0;
        // Play is enabled while paused because start() then resumes the reading. Only a new
        // reading needs a chosen voice, so with an empty voice list Play stays disabled until
        // there is one.
        m_start->setEnabled(r == SpeechReader::Reading::Paused
                            || (r == SpeechReader::Reading::None && voiceChosen));
        m_pause->setEnabled(r == SpeechReader::Reading::InProgress);
        // Stop stays available while paused: a paused reading can always be ended.
        m_stop->setEnabled(r != SpeechReader::Reading::None);
    }

    // The entry is converted to plain text only for a new reading. While one is paused, the reader
    // just toggles the pause and ignores the text, so an empty string is enough and the entry now
    // open does not matter.
    void start()
    {
        // Copied here, on the user-interface thread; the engine speaks its own copy.
        const QString text = m_reader->reading() == SpeechReader::Reading::None
                                 ? RichText::plainText(m_host.currentEntryRtf())
                                 : QString();
        QString error;
        if (!m_reader->start(text, m_voices->currentText(), &error))
            ui::Prompt::error(m_host.hostWindow(), error);
        updateActions();
    }

    void pause()
    {
        m_reader->pauseVoice();
        updateActions();
    }

    void stop()
    {
        m_reader->AbortVoice();
        updateActions();
    }

    void loggedIn()
    {
        // Done at every login, before the check for the first one, because the preferences may
        // hold another voice by then.
        followPreferences();
        if (!m_firstLogin)
            return;
        m_firstLogin = false; // only the login at start-up can be automatic
        if (wasAutomaticLogin())
            showStickyNote();
    }

    // The start-up login tries autologin.ini first; it logged this user in when the file was
    // there before the login and names the user with the password the user has.
    bool wasAutomaticLogin() const
    {
        // Three things must hold: the file was there before the login, it can still be read, and
        // its name and password match the logged-in user's. A file that names somebody else means
        // this user logged in by hand.
        const DiaryDocument &doc = m_host.document();
        if (!m_autoLoginBefore)
            return false; // the login dialog has just written it
        QString name;
        QString password;
        if (!readAutoLogin(doc.dirs().workingdir, &name, &password))
            return false;
        // The name is compared without regard to case, the password exactly: "ANNA" matches
        // "anna", but a password that differs in one capital does not match.
        const bool same = name.compare(doc.user().username, Qt::CaseInsensitive) == 0
                          && password == doc.user().userpw;
        // The comparison is already stored in a variable, so this copy of the password can be
        // wiped before returning.
        wipe(password);
        return same;
    }

    void showStickyNote()
    {
        auto *note = new Tstickynote1(stickyNoteText(getHelpDir()));
        // With this object as context the connection ends when either the note or this object is
        // destroyed, so the lambda does not outlive what it captured.
        connect(note, &Tstickynote1::deactivateRequested, this, [this, note] {
            QString error;
            if (removeAutoLogin(m_host.document().dirs().workingdir, &error)) {
                ui::Prompt::information(m_host.hostWindow(), msg(MSG_AUTOLOGINDEACTIVATED));
                // The window's own "deactivate" command has nothing left to do.
                if (auto *off
                    = m_host.hostWindow()->findChild<QAction *>(QStringLiteral("AdvAutoLogOff1")))
                    off->setEnabled(false);
                note->closeStickyNote();
            } else {
                ui::Prompt::error(m_host.hostWindow(), msg(MSG_AUTOLOGINACTIVATIONFAILED));
            }
        });
        m_host.setSideNote(note);
        // The note's constructor only prepares the timer. Starting it after the note has been
        // handed to the host keeps the set-up out of the display time.
        note->stickyTimer->start();
    }
};
} // namespace

// The returned reader belongs to the part made here, which belongs to the host's window; the
// caller must not delete it. An empty factory is replaced by one that makes a QtSpeechBackend with
// its default engine choice.
SpeechReader *installSpeech(DiaryHost &host, SpeechReader::BackendFactory factory,
                            std::optional<bool> autoLoginFileBeforeLogin)
{
    if (!factory)
        factory = [] { return std::make_unique<QtSpeechBackend>(); };
    return (new SpeechPart(host, std::move(factory), autoLoginFileBeforeLogin))->reader();
}

} // namespace lrvzq
