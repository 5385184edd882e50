#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

namespace lrvzq::ui {

// The one way the programs ask the user something through a standard box or dialog. Every box
// carries the application title as caption. Answers can be queued in advance; with
// setAutomatic(true) (the test main and the screenshot tool switch it on) a prompt that has no
// queued answer is not shown and returns its cancel value, so nothing blocks on a modal box.
class Prompt
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    static Button message(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                          Buttons buttons = QMessageBox::Ok,
                          Button defaultButton = QMessageBox::NoButton);
    static void information(QWidget *parent, const QString &text);
    static void warning(QWidget *parent, const QString &text);
    static void error(QWidget *parent, const QString &text);
    static Button question(QWidget *parent, const QString &text,
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                           Button defaultButton = QMessageBox::NoButton);

    // Empty / empty list when cancelled.
    static QString openFile(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter = QString());
    static QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter = QString());
    static QString saveFile(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter = QString());
    static QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir);
    // Invalid colour when cancelled.
    static QColor color(QWidget *parent, const QColor &initial, const QString &caption = QString());
    // False when cancelled; font is changed only on acceptance.
    static bool font(QWidget *parent, QFont *font, const QString &caption = QString());
    // The desktop's handler for a URL (documents, web pages, mail).
    static bool openUrl(const QUrl &url);

    // Texts of the standard buttons in the interface language (set by the language layer).
    static void setButtonTextProvider(std::function<QString(Button)> provider);

    // --- answers given in advance (tests, screenshot tools) ---
    static void setAutomatic(bool on);
    static void queueAnswer(Button button);           // next message box
    static void queueFile(const QString &path);       // next open/save/dir dialog ("" cancels)
    static void queueFiles(const QStringList &paths); // next multi-file dialog
    static void queueColor(const QColor &color);      // next colour dialog (invalid cancels)
    static void queueFont(const QFont &font, bool accept = true);
    static void setUrlOpener(std::function<bool(const QUrl &)> opener); // replaces the desktop
    static void clearQueue();
    // Told of every message box asked, whether shown or answered in advance (tests keep a log).
    using MessageObserver = std::function<void(QMessageBox::Icon icon, const QString &text)>;
    static void setMessageObserver(MessageObserver observer);
};

} // namespace lrvzq::ui
