#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace lrvzq {

// Shows a numbered help topic beside a control. The program installs the localisation layer's help
// pop-up at start-up; without one Help does nothing.
using DialogHelpHandler = std::function<void(QWidget *anchor, int topic)>;
void setDialogHelpHandler(DialogHelpHandler handler);
void showDialogHelp(QWidget *anchor, int topic);

// A picture file as the window's background, stretched to its size; nothing when it is missing.
void paintDialogBackground(QWidget *dialog, const QString &path);

// The common frame of the main window's modal dialogs: picture background, a heading and a
// sub-heading, the dialog's own controls, and a row of Next / Cancel / Help buttons. Texts come
// from the dialog's section of the language file.
class DialogFrame : public QDialog
{
    Q_OBJECT
public:
    // nextKey: the language key of the Next button's text (a dialog may call it otherwise).
    DialogFrame(QWidget *parent, const QString &section, const QString &picdir,
                const QString &background, int helpTopic,
                const QString &nextKey = QStringLiteral("button_next"),
                const QString &nextDefault = QStringLiteral("Next"));

    QPushButton *nextButton() const { return m_next; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *helpButton() const { return m_help; }

protected:
    // The dialog's own controls go here, between the headings and the buttons.
    QVBoxLayout *body() const { return m_body; }
    QString text(const QString &key, const QString &englishDefault) const;
    // Caption and sub-caption keys of the section.
    void setHeadings(const QString &captionDefault, const QString &subcaptionDefault);

private:
    QString m_section;
    QLabel *m_caption;
    QLabel *m_subcaption;
    QVBoxLayout *m_body;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QPushButton *m_help;
};

} // namespace lrvzq
