/*
 * Builds the language menu and supplies message boxes with translated texts. fillLanguageMenu
 * reads the installed languages afresh on each call and passes the user's choice back through the
 * two callbacks, so it switches nothing itself. installLanguageUi registers two callbacks: one
 * that names standard buttons through buttonText, and one that reports a language file that cannot
 * be written.
 */
#include "lang/ui/LanguageMenu.h"

#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Translate.h"

#include "platform/ui/Prompt.h"

#include <QAction>
#include <QMenu>

namespace lrvzq {

void fillLanguageMenu(QMenu *menu, std::function<void()> manageLanguages,
                      std::function<void(const QString &)> selectLanguage)
{
    // Clearing also deletes the actions the menu owns, and their connections go with them, so a
    // rebuild leaves no second handler behind.
    menu->clear();
    QAction *manage
        = menu->addAction(translate(QStringLiteral("main"), QStringLiteral("popup_manage_lang"),
                                    QStringLiteral("Manage installed languages")));
    manage->setObjectName(QStringLiteral("popup_manage_lang"));
    releaseLanguageFile();
    QObject::connect(manage, &QAction::triggered, menu, [manageLanguages] {
        if (manageLanguages)
            manageLanguages();
    });
    for (const langInfo &lang : listLanguages()) {
        QAction *item = menu->addAction(lang.langDisplayName);
        item->setData(lang.langCode);
        item->setStatusTip(lang.langCode);
        item->setToolTip(lang.langCode);
        // The handler runs long after the temporary list is gone, so it captures its own copy of
        // the code.
        const QString code = lang.langCode;
        QObject::connect(item, &QAction::triggered, menu, [selectLanguage, code] {
            if (selectLanguage)
                selectLanguage(code);
        });
    }
}

namespace {

QString buttonText(ui::Prompt::Button button)
{
    struct Name
    {
        ui::Prompt::Button button;
        const char *key;
        const char *english;
    };
    static const Name names[] = {
        {QMessageBox::Ok, "ok", "OK"},
        {QMessageBox::Cancel, "cancel", "Cancel"},
        {QMessageBox::Yes, "yes", "Yes"},
        {QMessageBox::No, "no", "No"},
        {QMessageBox::YesToAll, "yestoall", "Yes to all"},
        {QMessageBox::NoToAll, "notoall", "No to all"},
        {QMessageBox::Close, "close", "Close"},
        {QMessageBox::Abort, "abort", "Abort"},
        {QMessageBox::Retry, "retry", "Retry"},
        {QMessageBox::Ignore, "ignore", "Ignore"},
        {QMessageBox::Save, "save", "Save"},
        {QMessageBox::Discard, "discard", "Discard"},
        {QMessageBox::Help, "help", "Help"},
        {QMessageBox::Apply, "apply", "Apply"},
    };
    // The button value selects the row: QMessageBox::Retry gives key "retry" with the English
    // default "Retry". A button without a row falls through to a null string.
    for (const Name &n : names) {
        if (n.button == button)
            return translate(QStringLiteral("msgbox_buttons"), QString::fromLatin1(n.key),
                             QString::fromLatin1(n.english));
    }
    return QString();
}

} // namespace

void installLanguageUi()
{
    ui::Prompt::setButtonTextProvider(&buttonText);
    LangContext::setWriteFailureReporter([](const QString &fileName) {
        // The file name is put in after translation, so a translated text can place %1 wherever
        // its grammar needs it.
        const QString text
            = translate("startup", "msg_langfilewrite",
                        "The language file %1 cannot be written. New texts are not kept in it.")
                  .arg(fileName);
        releaseLanguageFile();
        ui::Prompt::error(nullptr, text);
    });
}

} // namespace lrvzq
