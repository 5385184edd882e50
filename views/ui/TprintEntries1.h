#pragma once

#include "entries/EntryTypes.h"
#include "views/ui/Toverview1DateSelect.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lrvzq {

class DiaryDocument;
class SessionPrinter;
class TprintEntries1;

// The period dialog of the print wizard: Next writes both dates into the wizard.
class TselDate1 : public Toverview1DateSelect
{
    Q_OBJECT
public:
    TselDate1(const QString &picdir, TprintEntries1 *owner);

    TprintEntries1 *owner;
};

// The print wizard: choose entries, look at the print options, print, finish.
class TprintEntries1 : public QDialog
{
    Q_OBJECT
public:
    enum Step { Select = 0, Settings = 1, Printing = 2, Finish = 3 };
    static constexpr int FirstHelpTopic = 21;

    TprintEntries1(DiaryDocument &document, SessionPrinter &printer, QWidget *parent);

    int step() const;
    // Period of "Choose by dates" (invalid until chosen).
    QDate startDate;
    QDate endDate;

    // Controls, named after their language keys (object names alike).
    QRadioButton *step_1_button_select;
    QRadioButton *step_1_button_all;
    QRadioButton *step_1_button_date;
    QListWidget *CheckListBox1;
    QLabel *step_2_values[4];
    QPushButton *step_2_button_printsettings;
    QPushButton *step_2_button_printoptions;
    QLabel *step_3_status;
    QLabel *step_4_label_1;
    QPushButton *button_prev;
    QPushButton *button_next;
    QPushButton *button_cancel;
    QPushButton *button_help;

private:
    DiaryDocument &m_document;
    SessionPrinter &m_printer;
    QStackedWidget *m_pages;
    QList<QLabel *> m_stepTitles;
    QList<QLabel *> m_stepDescriptions;

    QWidget *buildSelectPage();
    QWidget *buildSettingsPage();
    QWidget *buildPrintingPage();
    QWidget *buildFinishPage();
    QWidget *buildStepBar();
    void showStep(int step);

    void chooseManually();
    void chooseAll();
    void chooseByDates();
    void fillList(const diaryResults &entries, bool checked);
    diaryResults allEntries() const;

    void showOptions();
    void changePrintOptions();
    void next();
    void previous();
    void setStatus(const char *key, const char *english);
    // The printing of step 3; false when it failed (the user was told why).
    bool printChecked();
};

} // namespace lrvzq
