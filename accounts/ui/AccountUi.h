#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lrvzq::ui {

// Shows a numbered help topic beside a control. The program installs the localisation layer's
// help pop-up; without one the Help buttons do nothing.
using HelpTopicHandler = std::function<void(QWidget *anchor, int topic)>;
void setHelpTopicHandler(HelpTopicHandler handler);
void showAccountHelp(QWidget *anchor, int topic);

// A text of the language file with "&&" as one "&", for places without mnemonics
// (window titles, placeholders, message boxes).
QString plainText(const QString &section, const QString &key, const QString &englishDefault);

// Paints picdir + fileName behind the dialog's controls, scaled to the dialog's size as it
// changes (nothing when it is missing).
void applyBackground(QWidget *dialog, const QString &picdir, const QString &fileName);

// A password field masked with "*".
QLineEdit *newPasswordEdit(QWidget *parent, const char *objectName);
QLineEdit *newLineEdit(QWidget *parent, const char *objectName);
QPushButton *newButton(QWidget *parent, const char *objectName);
// A flat button that looks like a link.
QPushButton *newLinkButton(QWidget *parent, const char *objectName);

// The avatar chooser: one picture at a time with "<" and ">"; the choice is a file path.
class AvatarChooser : public QWidget
{
    Q_OBJECT
public:
    explicit AvatarChooser(QWidget *parent = nullptr);
    // Every png file of folder, sorted by name.
    void setChoicesFromFolder(const QString &folder);
    void addChoice(const QString &path, bool select);
    QString currentChoice() const;
    int count() const { return int(m_choices.size()); }
    void setCurrentIndex(int index);
    int currentIndex() const { return m_index; }

signals:
    void choiceChanged(const QString &path);

private:
    QStringList m_choices;
    int m_index = -1;
    QLabel *m_picture;
    QPushButton *m_prev;
    QPushButton *m_next;
    void showCurrent();
};

// Asks for an own avatar picture through the prompt layer; empty when cancelled.
QString askForAvatarPicture(QWidget *parent, const QString &filterName);

// The wait window of the password and question changes (section dialog_wait): a progress bar and
// "Entry n of m" while the entries are updated. Its close button and Escape do nothing, since the
// change cannot stop halfway; the owner hides or destroys it when the change is done.
class WaitWindow : public QDialog
{
    Q_OBJECT
public:
    explicit WaitWindow(QWidget *parent);
    void setProgress(int done, int total);
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_bar;
    QLabel *m_count;
    QString m_countText;
};

// The progress window of a login (600 by 99, borderless, "splash.png" behind the message).
class LoginProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoginProgressWindow(const QString &picdir, QWidget *parent = nullptr);
    void setProgress(int percent);

private:
    QProgressBar *m_bar;
};

// A picture scaled into a label, or nothing when the file is not a picture.
void showPicture(QLabel *label, const QString &path, int size);

} // namespace lrvzq::ui
