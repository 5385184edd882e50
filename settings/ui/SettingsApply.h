#pragma once

#include <QString>
#include <QStringList>

namespace lrvzq {

// What the settings change in the running main window. Taken from user.ini at login, or from the
// settings dialog on Save & apply.
struct AppliedSettings
{
    bool showHints = true;      // tooltips
    bool saveMenus = false;     // select the remembered pages below
    int lastMenu = 0;           // page of the side pane (AdvOfficePager1)
    int lastTab = 0;            // ribbon page (AdvToolBarPager1)
    bool autoSaveDiary = false; // autosave: save without asking on close
    bool animations = true;     // not deactivateani
    bool showEntryCount = true;
    int voiceIndex = -1; // index into the main window's voice list, -1 for none

    // The stored settings; voices is the main window's voice list (selVoice matched ignoring
    // case, else the first voice).
    static AppliedSettings fromUserIni(const QString &userdir, const QStringList &voices);
};

// Index of the voice named selVoice ignoring case; the first voice when none matches; -1 when
// the list is empty.
int voiceIndexFor(const QStringList &voices, const QString &selVoice);

// Implemented by the main window.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;
    // Takes the settings: pages (only when saveMenus), autoSaveDiary, animations of the pop-up
    // panel and the calendar, showEntryCount, the voice list's selection.
    virtual void applySettings(const AppliedSettings &settings) = 0;
    // False while a long-running action (a copy, a backup) is in progress; Save & apply then does
    // not confirm with a message box.
    virtual bool finishedCurrentAction() const { return true; }
};

// Shows or hides hints application-wide, then hands the rest to target (may be null).
void applySettings(const AppliedSettings &settings, SettingsTarget *target);

// Hints (tooltips) of the whole application.
void setHintsEnabled(bool on);
bool hintsEnabled();

} // namespace lrvzq
