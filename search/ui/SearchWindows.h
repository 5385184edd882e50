#pragma once

#include "mainwindow/DialogFrame.h"
#include "search/SearchRun.h"

#include <QDialog>

#include <optional>

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace lrvzq {

class DiaryHost;

// The search dialog: text, case, entries of another password, period; Next runs the search with
// the wait window and shows the hits in the result dialog.
class TSearchEntries1 : public DialogFrame
{
    Q_OBJECT
public:
    TSearchEntries1(DiaryHost &host, QWidget *parent);

    QDate startDate; // the period, invalid until chosen
    QDate endDate;

    QLineEdit *textField() const { return m_edit; }
    // The search of Next; runs the result dialog when something was found.
    void searchEntries();

private:
    DiaryHost &m_host;
    QLineEdit *m_edit;
    QCheckBox *m_case;
    QCheckBox *m_skipForeign;
    QCheckBox *m_period;
    QPushButton *m_periodButton;

    void choosePeriod();
    // The hits of the search with the wait window; nullopt when it was cancelled.
    std::optional<QList<SearchHit>> runWithWaitWindow(const SearchRequest &request);
    void showResults(const QList<SearchHit> &hits);
};

// The period dialog: a start and an end calendar, both at today.
class TsearchEntries2 : public DialogFrame
{
    Q_OBJECT
public:
    TsearchEntries2(QWidget *parent, const QString &picdir);
    QCalendarWidget *startCalendar() const { return m_start; }
    QCalendarWidget *endCalendar() const { return m_end; }

private:
    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
};

// The wait window of the search dialog: the caption of the entry examined, a progress bar and
// Cancel, which stops the search at once.
class TsearchEntriesWait1 : public QDialog
{
    Q_OBJECT
public:
    explicit TsearchEntriesWait1(QWidget *parent);
    void showProgress(qsizetype done, qsizetype total, const QString &caption);
    void reject() override; // Escape and the window's close button cancel as well

signals:
    void cancelRequested();

private:
    QLabel *m_caption;
    QProgressBar *m_bar;
};

// The result dialog: the hits' captions. Open entry opens the selected hit (a double click also
// closes the dialog); Search again closes it with SearchAgain.
class TsearchResults1 : public DialogFrame
{
    Q_OBJECT
public:
    enum { SearchAgain = 2 };
    TsearchResults1(DiaryHost &host, const QList<SearchHit> &hits, QWidget *parent);

    diaryResults diaries; // the hits, in hit order
    QListWidget *list() const { return m_list; }

private:
    DiaryHost &m_host;
    QListWidget *m_list;

    void openSelected();
};

} // namespace lrvzq
