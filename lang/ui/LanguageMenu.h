#pragma once

#include <QString>

#include <functional>

class QMenu;

namespace lrvzq {

// Fills the main window's language menu: the fixed item "Manage installed languages" (calls
// manageLanguages, which opens TaddLangs1), then one item per installed language with its display
// name as caption and its code as data and hint; a click calls selectLanguage(code).
// The menu is cleared first, so calling it again rebuilds it.
void fillLanguageMenu(QMenu *menu, std::function<void()> manageLanguages,
                      std::function<void(const QString &code)> selectLanguage);

// Installs the language layer's user interface: standard button texts of message boxes in the
// interface language, and one message box when a language file cannot be written.
void installLanguageUi();

} // namespace lrvzq
