#include "online/ui/OnlinePart.h"

#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/ui/OnlineDownloads.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/ui/LanguageDownloadService.h"
#include "startup/Startup.h"

namespace lrvzq {

void installOnline(DiaryHost &host)
{
    DiaryDocument &doc = host.document();
    WebClientSetup &setup = webClientSetup();
    setup.settings = OnlineSettings::load(doc.dirs().curdir);
    setup.version = getVersionText(doc.dirs().curdir);
    setup.userName = doc.user().username;
    QObject::connect(&doc, &DiaryDocument::userLoggedIn, &doc,
                     [&doc] { webClientSetup().userName = doc.user().username; });
    resetOnlineState();
    // The language manager's download page goes through the web service from now on.
    static OnlineLanguageDownloads languages;
    setDefaultLanguageDownloadService(&languages);
    // So does the dictionary manager's.
    static OnlineDictionaryDownloads dictionaries;
    setDefaultDictionaryDownloadService(&dictionaries);
}

} // namespace lrvzq
