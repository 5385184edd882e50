#include "lang/LangContext.h"

#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/TXMLIniFile.h"
#include "lang/Translate.h"
#include "platform/FileStamp.h"

#include <QDebug>
#include <QHash>

#include <memory>

namespace lrvzq {

namespace {

// A stored text equal to this counts as missing in language development mode.
const char kNotSetMarker[] = "no value was set until now";

struct State
{
    QString langFilesDir;
    QString userdir;
    QString defaultLangCode;
    bool devMode = false;
    bool writeFailureReported = false;
    std::function<void(const QString &)> reporter;
    std::unique_ptr<TXMLIniFile> cached;
    // The last released file with the stamp it had then: start-up and login release and reload
    // the same file several times, and parsing it costs more than a stat.
    std::unique_ptr<TXMLIniFile> parked;
    FileStamp parkedStamp;
    QHash<QString, QString> localeNames; // language file path -> its header "locale"
};

State &state()
{
    static State s;
    return s;
}

TXMLIniFile &cachedFile()
{
    State &s = state();
    if (s.cached)
        return *s.cached;
    const QString path = s.langFilesDir + getLangCode() + QStringLiteral(".xml");
    if (s.parked && s.parked->fileName() == path && s.parkedStamp == stampFile(path))
        s.cached = std::move(s.parked);
    else
        s.cached = std::make_unique<TXMLIniFile>(path);
    s.parked.reset();
    return *s.cached;
}

void reportWriteFailure(const QString &message)
{
    State &s = state();
    if (s.writeFailureReported)
        return;
    s.writeFailureReported = true;
    if (s.reporter)
        s.reporter(message);
    else
        qWarning().noquote() << message;
}

} // namespace

QString translate(const QString &section, const QString &key, const QString &englishDefault)
{
    TXMLIniFile &file = cachedFile();
    if (!state().devMode)
        return file.ReadString(section, key, englishDefault);
    const QString marker = QString::fromLatin1(kNotSetMarker);
    const QString text = file.ReadString(section, key, marker);
    if (text != marker)
        return text;
    file.WriteString(section, key, englishDefault);
    return englishDefault;
}

void releaseLanguageFile()
{
    State &s = state();
    if (!s.cached)
        return;
    std::unique_ptr<TXMLIniFile> file = std::move(s.cached);
    // An unparsable file is left alone: its translation must not be replaced by defaults.
    if (file->parseFailed())
        return;
    if (file->isModified()) {
        QString error;
        if (!file->UpdateFile(&error)) {
            reportWriteFailure(error);
            return;
        }
    }
    // What is in memory now equals the file, as long as nobody else writes it.
    s.parkedStamp = stampFile(file->fileName());
    if (s.parkedStamp.size >= 0)
        s.parked = std::move(file);
}

QLocale interfaceLocale()
{
    const QString code = getLangCode();
    const QString path = state().langFilesDir + code + QStringLiteral(".xml");
    auto it = state().localeNames.constFind(path);
    if (it == state().localeNames.constEnd()) {
        // Read once per file. Parsing it is what costs, so the parsed file stays for the texts,
        // but released (kept only while the file on disk is unchanged).
        const bool wasLoaded = state().cached != nullptr;
        it = state().localeNames.insert(
            path,
            cachedFile().ReadString(QStringLiteral("general"), QStringLiteral("locale"), code));
        if (!wasLoaded)
            releaseLanguageFile();
    }
    const QLocale locale(*it);
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                           : locale;
}

void applyInterfaceLocale()
{
    QLocale::setDefault(interfaceLocale());
}

void LangContext::configure(const QString &langFilesDir, const QString &userdir,
                            const QString &defaultLangCode)
{
    releaseLanguageFile();
    State &s = state();
    s.langFilesDir = langFilesDir;
    s.userdir = userdir;
    s.defaultLangCode = defaultLangCode;
    applyInterfaceLocale();
}

void LangContext::setUserDir(const QString &userdir)
{
    releaseLanguageFile();
    state().userdir = userdir;
    applyInterfaceLocale();
}

void LangContext::setDefaultLangCode(const QString &code)
{
    releaseLanguageFile();
    state().defaultLangCode = code;
    applyInterfaceLocale();
}

void LangContext::setLangDevMode(bool on)
{
    state().devMode = on;
}

QString LangContext::langFilesDir()
{
    return state().langFilesDir;
}

QString LangContext::userDir()
{
    return state().userdir;
}

QString LangContext::defaultLangCode()
{
    return state().defaultLangCode;
}

bool LangContext::langDevMode()
{
    return state().devMode;
}

void LangContext::setWriteFailureReporter(std::function<void(const QString &)> reporter)
{
    state().reporter = std::move(reporter);
}

void LangContext::reset()
{
    State &s = state();
    if (s.cached)
        s.cached->discardChanges(); // a reset must not touch files
    s.cached.reset();
    s.parked.reset();
    s = State();
    QLocale::setDefault(QLocale::system());
    resetMessages();
}

} // namespace lrvzq
