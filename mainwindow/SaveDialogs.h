#pragma once

#include "mainwindow/DialogFrame.h"

#include <QDate>

class QDateEdit;
class QRadioButton;

namespace lrvzq {

// Ask-on-leave: the current entry has unsaved changes and is about to be replaced.
class TsaveAsk1 : public DialogFrame
{
    Q_OBJECT
public:
    enum Outcome { Cancel = 0, Discard = 1, Save = 2 };

    // userdir: whose General/defaultSaveDialog2 presets the choice and receives it.
    TsaveAsk1(QWidget *parent, const QString &userdir, const QString &picdir = QString());

    QRadioButton *discardOption() const { return m_discard; }
    QRadioButton *saveOption() const { return m_save; }
    // The choice made with Next: 0 discard, 1 save (saveDialogOption2); -1 before.
    int choice() const { return m_choice; }

    // Shows the dialog modally.
    Outcome ask();

private:
    QString m_userdir;
    QRadioButton *m_discard;
    QRadioButton *m_save;
    int m_choice = -1;
    void goOn();
};

// Save-decision: the day already holds an entry under the number being saved.
class Tsavedialog1 : public DialogFrame
{
    Q_OBJECT
public:
    enum Option { Add = 0, Overwrite = 1, DiscardChanges = 2 };

    // overwriteOffered: the save goes to the stored entry the user sees. Otherwise the overwrite
    // option is disabled (it would replace an unrelated entry) and a stored overwrite preset
    // selects adding instead.
    Tsavedialog1(QWidget *parent, const QString &userdir, const QString &picdir = QString(),
                 bool overwriteOffered = true);

    QRadioButton *option(Option which) const { return m_options[which]; }
    Option selected() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_userdir;
    QRadioButton *m_options[3];
    bool m_presetFellBack = false;
    void goOn();
};

// Choose a day to save to (used by the attachment command).
class Tsaveentryas1 : public DialogFrame
{
    Q_OBJECT
public:
    Tsaveentryas1(QWidget *parent, const QString &picdir = QString());

    QDateEdit *datePicker() const { return m_picker; }
    // The picked date after Next (saveAsDate).
    QDate saveAsDate() const { return m_date; }

private:
    QDateEdit *m_picker;
    QDate m_date;
};

} // namespace lrvzq
