/*
 * A box or dialog goes through three steps here: a queued answer of its kind is used first, then
 * automatic mode returns the cancel value, and otherwise the real Qt dialog opens. The queue, the
 * mode flag and the installed callbacks sit in one State shared by the static methods, so a
 * setting stays in force for later prompts until it is replaced. Answers must be queued before the
 * prompt that is to use them, and they are used even when automatic mode is off. Opening a URL
 * skips the queue and turns to the installed opener instead.
 */
#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>

#include <deque>

namespace lrvzq::ui {

namespace {

// File serves the open, save and directory dialogs alike, so answers for these must be queued in
// the order the dialogs come up.
enum class Kind { Button, File, Files, Color, Font };

struct Answer
{
    Kind kind;
    QVariant value;
    // Read by font() alone; the other kinds express a cancel through the value itself, such as an
    // empty path or an invalid colour.
    bool accept = true;
};

struct State
{
    std::deque<Answer> queue;
    bool automatic = false;
    std::function<QString(Prompt::Button)> buttonText;
    std::function<bool(const QUrl &)> urlOpener;
    Prompt::MessageObserver observer;
};

// Built on first use, so a setter called during the static initialisation of another source file
// already finds it.
State &state()
{
    static State s;
    return s;
}

bool automatic()
{
    return state().automatic;
}

// Takes the oldest answer of the kind and leaves the others in their order. With File "a", Button
// Yes, File "b" queued, a message box gets Yes and the next file dialog still gets "a". *out is
// untouched when nothing matches.
bool takeAnswer(Kind kind, Answer *out)
{
    auto &q = state().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (it->kind == kind) {
            *out = *it;
            // Erasing invalidates the iterator, so the loop must be left right after it.
            q.erase(it);
            return true;
        }
    }
    return false;
}

QString caption()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Lorvenda ZQ") : t;
}

// The order is the rule: the first button offered that refuses or closes wins, and Ok comes last.
// Yes|No gives No, Ok|Cancel gives Cancel, Ok alone gives Ok, and Yes alone gives NoButton.
Prompt::Button cancelValue(Prompt::Buttons buttons)
{
    for (Prompt::Button b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort,
                             QMessageBox::Close, QMessageBox::NoToAll, QMessageBox::Ok}) {
        if (buttons.testFlag(b))
            return b;
    }
    return QMessageBox::NoButton;
}

} // namespace

Prompt::Button Prompt::message(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                               Buttons buttons, Button defaultButton)
{
    // Called before the queue is searched, so an observer can still queue the answer to this very
    // box.
    if (state().observer)
        state().observer(icon, text);
    Answer a;
    if (takeAnswer(Kind::Button, &a))
        return Button(a.value.toInt());
    if (automatic())
        return cancelValue(buttons);

    QMessageBox box(icon, caption(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // An empty text from the provider keeps the label Qt gave the button.
    if (state().buttonText) {
        for (QAbstractButton *b : box.buttons()) {
            const QString t = state().buttonText(box.standardButton(b));
            if (!t.isEmpty())
                b->setText(t);
        }
    }
    box.exec();
    // A box closed without a known button reports NoButton; callers then get the same value as in
    // automatic mode.
    const Button clicked = box.standardButton(box.clickedButton());
    return clicked == QMessageBox::NoButton ? cancelValue(buttons) : clicked;
}

void Prompt::information(QWidget *parent, const QString &text)
{
    message(parent, QMessageBox::Information, text);
}

void Prompt::warning(QWidget *parent, const QString &text)
{
    message(parent, QMessageBox::Warning, text);
}

void Prompt::error(QWidget *parent, const QString &text)
{
    message(parent, QMessageBox::Critical, text);
}

Prompt::Button Prompt::question(QWidget *parent, const QString &text, Buttons buttons,
                                Button defaultButton)
{
    return message(parent, QMessageBox::Question, text, buttons, defaultButton);
}

// The underscore keeps the parameter from hiding caption(), which supplies the title when none is
// given.
QString Prompt::openFile(QWidget *parent, const QString &caption_, const QString &dir,
                         const QString &filter)
{
    Answer a;
    if (takeAnswer(Kind::File, &a))
        return a.value.toString();
    if (automatic())
        return QString();
    return QFileDialog::getOpenFileName(parent, caption_.isEmpty() ? caption() : caption_, dir,
                                        filter);
}

QStringList Prompt::openFiles(QWidget *parent, const QString &caption_, const QString &dir,
                              const QString &filter)
{
    Answer a;
    // A list answer is preferred even if a single path was queued earlier. A single path becomes a
    // list of one, and an empty path an empty list, so that callers see a cancel and not one
    // nameless file.
    if (takeAnswer(Kind::Files, &a))
        return a.value.toStringList();
    if (takeAnswer(Kind::File, &a))
        return a.value.toString().isEmpty() ? QStringList() : QStringList{a.value.toString()};
    if (automatic())
        return {};
    return QFileDialog::getOpenFileNames(parent, caption_.isEmpty() ? caption() : caption_, dir,
                                         filter);
}

QString Prompt::saveFile(QWidget *parent, const QString &caption_, const QString &dir,
                         const QString &filter)
{
    Answer a;
    if (takeAnswer(Kind::File, &a))
        return a.value.toString();
    if (automatic())
        return QString();
    // Overwriting is asked by the callers themselves, through this layer.
    return QFileDialog::getSaveFileName(parent, caption_.isEmpty() ? caption() : caption_, dir,
                                        filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString Prompt::existingDirectory(QWidget *parent, const QString &caption_, const QString &dir)
{
    Answer a;
    if (takeAnswer(Kind::File, &a))
        return a.value.toString();
    if (automatic())
        return QString();
    return QFileDialog::getExistingDirectory(parent, caption_.isEmpty() ? caption() : caption_,
                                             dir);
}

QColor Prompt::color(QWidget *parent, const QColor &initial, const QString &caption_)
{
    Answer a;
    if (takeAnswer(Kind::Color, &a))
        return a.value.value<QColor>();
    if (automatic())
        return QColor();
    return QColorDialog::getColor(initial, parent, caption_.isEmpty() ? caption() : caption_);
}

// font must not be null: it supplies the initial choice and receives the result.
bool Prompt::font(QWidget *parent, QFont *font, const QString &caption_)
{
    Answer a;
    if (takeAnswer(Kind::Font, &a)) {
        if (a.accept)
            *font = a.value.value<QFont>();
        return a.accept;
    }
    if (automatic())
        return false;
    bool ok = false;
    // On cancel getFont() hands back the initial font, so only ok tells whether a choice was made.
    const QFont chosen
        = QFontDialog::getFont(&ok, *font, parent, caption_.isEmpty() ? caption() : caption_);
    if (ok)
        *font = chosen;
    return ok;
}

bool Prompt::openUrl(const QUrl &url)
{
    // The opener comes before the automatic check, so a test can record URLs in automatic mode;
    // without an opener that mode starts no desktop program.
    if (state().urlOpener)
        return state().urlOpener(url);
    if (automatic())
        return false;
    return QDesktopServices::openUrl(url);
}

// The provider is asked anew for each box shown, so a changed language takes effect with the next
// one. An empty function restores Qt's labels.
void Prompt::setButtonTextProvider(std::function<QString(Button)> provider)
{
    state().buttonText = std::move(provider);
}

void Prompt::setAutomatic(bool on)
{
    state().automatic = on;
}

void Prompt::queueAnswer(Button button)
{
    // Stored as an int because message() reads it back with toInt().
    state().queue.push_back({Kind::Button, int(button), true});
}

void Prompt::queueFile(const QString &path)
{
    state().queue.push_back({Kind::File, path, true});
}

void Prompt::queueFiles(const QStringList &paths)
{
    state().queue.push_back({Kind::Files, paths, true});
}

void Prompt::queueColor(const QColor &color)
{
    state().queue.push_back({Kind::Color, color, true});
}

void Prompt::queueFont(const QFont &font, bool accept)
{
    state().queue.push_back({Kind::Font, font, accept});
}

void Prompt::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    state().urlOpener = std::move(opener);
}

// Drops waiting answers of every kind, while automatic mode and the callbacks stay as they are.
void Prompt::clearQueue()
{
    state().queue.clear();
}

void Prompt::setMessageObserver(MessageObserver observer)
{
    state().observer = std::move(observer);
}

} // namespace lrvzq::ui
