/*
 * Loads the settings that matter to the running window and puts them into effect. fromUserIni()
 * fills an AppliedSettings; applySettings() switches the tooltips itself and then passes the
 * struct to the target. The tooltip switch is a single event filter on the application, shared by
 * setHintsEnabled() and hintsEnabled().
 */
#include "settings/ui/SettingsApply.h"

#include "settings/UserSettings.h"

#include <QApplication>
#include <QEvent>

namespace lrvzq {

namespace {

// Swallows tooltip events while hints are off.
class HintFilter : public QObject
{
public:
    bool enabled = true;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!enabled && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

HintFilter *hintFilter()
{
    static HintFilter *filter = nullptr;
    // Without an application object nothing is created and a later call tries again, so switching
    // hints before that has no effect.
    if (!filter && qApp) {
        filter = new HintFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    return filter;
}

} // namespace

int voiceIndexFor(const QStringList &voices, const QString &selVoice)
{
    for (qsizetype i = 0; i < voices.size(); ++i) {
        if (voices.at(i).compare(selVoice, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return voices.isEmpty() ? -1 : 0;
}

AppliedSettings AppliedSettings::fromUserIni(const QString &userdir, const QStringList &voices)
{
    using namespace UserKeys;
    const UserSettings s(userdir);
    AppliedSettings a;
    a.showHints = s.readBool(tooltips);
    a.saveMenus = s.readBool(saveMenues);
    // Inside this class a bare lastMenu would name the member, so the key needs its qualifier;
    // lastTab likewise.
    a.lastMenu = s.readInt(UserKeys::lastMenu);
    a.lastTab = s.readInt(UserKeys::lastTab);
    a.autoSaveDiary = s.readBool(autosave);
    a.animations = s.animationsEnabled();
    a.showEntryCount = s.readBool(showentrycount);
    a.voiceIndex = voiceIndexFor(voices, s.readText(selVoice));
    return a;
}

void setHintsEnabled(bool on)
{
    if (HintFilter *f = hintFilter())
        f->enabled = on;
}

bool hintsEnabled()
{
    const HintFilter *f = hintFilter();
    // Without a filter nothing is swallowed, so hints count as on.
    return !f || f->enabled;
}

void applySettings(const AppliedSettings &settings, SettingsTarget *target)
{
    setHintsEnabled(settings.showHints);
    if (target)
        target->applySettings(settings);
}

} // namespace lrvzq
