#include "lang/LangContext.h"

#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/TXMLIniFile.h"
#include "lang/Translate.h"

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
    if (!s.cached)
        s.cached = std::make_unique<TXMLIniFile>(s.langFilesDir + getLangCode()
                                                 + QStringLiteral(".xml"));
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
    if (file->isModified() && !file->parseFailed()) {
        QString error;
        if (!file->UpdateFile(&error))
            reportWriteFailure(error);
    }
}

QLocale interfaceLocale()
{
    const QString code = getLangCode();
    const QString path = state().langFilesDir + code + QStringLiteral(".xml");
    auto it = state().localeNames.constFind(path);
    if (it == state().localeNames.constEnd()) {
        // Read once per file: the header is parsed from the whole file.
        const TXMLIniFile file(path);
        it = state().localeNames.insert(
            path, file.ReadString(QStringLiteral("general"), QStringLiteral("locale"), code));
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
    s = State();
    QLocale::setDefault(QLocale::system());
    resetMessages();
}

} // namespace lrvzq
