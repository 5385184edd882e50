#pragma once

#include <QString>

namespace lrvzq {

// The interface text of a control: section = the dialog's section of the language file, key = the
// control's role, englishDefault = the built-in text used when the current language file lacks it.
// In language development mode (on for the whole run once start-up has ended) a missing key is
// added to the current language file with its English default.
// Call releaseLanguageFile() after a dialog has loaded its texts.
QString translate(const QString &section, const QString &key, const QString &englishDefault);

// Forgets the cached language file; writes it back first when a key was added to it.
void releaseLanguageFile();

} // namespace lrvzq

// Every program calls it unqualified: translate("dialog_login", "caption", "Login").
using lrvzq::releaseLanguageFile;
using lrvzq::translate;
