/*
 * Leads the user through a full search: the options are gathered into a request, a session works
 * on it behind a wait window, and the hits end up in a result list from which entries are opened.
 * The session is asynchronous, but a local event loop holds the search dialog until it has
 * finished, so the steps read as one sequence. The search dialog stays open beneath the others and
 * is returned to after a cancelled or empty search, or when the user wants to search again.
 */
#include "search/ui/SearchWindows.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "search/SearchSession.h"
#include "search/ui/SearchPart.h"
#include "settings/UserSettings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

// The layout makes content a child of the box, whatever parent it was created with, so it is
// shown, hidden and deleted with the box.
QGroupBox *group(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The search dialog

TSearchEntries1::TSearchEntries1(DiaryHost &host, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("search_entries"), host.document().dirs().picdir,
                  QStringLiteral("dialog_600x375_C.jpg"), 3)
    , m_host(host)
{
    setObjectName(QStringLiteral("TSearchEntries1"));
    setHeadings(QStringLiteral("Search entries"), QStringLiteral("Search entries..."));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setText(
        UserSettings(host.document().user().userdir).readText(UserKeys::lastSearchText));
    // Selected, so that typing replaces the old text.
    m_edit->selectAll();
    body()->addWidget(
        group(text(QStringLiteral("box_searchtext"), QStringLiteral("Search for")), m_edit, this));

    auto *options = new QWidget(this);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_case = new QCheckBox(
        text(QStringLiteral("checkbox_capital"), QStringLiteral("Search case sensitiv")), options);
    m_case->setObjectName(QStringLiteral("CheckBox1"));
    m_skipForeign = new QCheckBox(text(QStringLiteral("checkbox_encrypted"),
                                       QStringLiteral("Ignore entries encrypted with different "
                                                      "password")),
                                  options);
    // Starts unticked, unlike the default in SearchRequest: here entries saved with another
    // password are asked about unless the user ticks it, while the quick search passes over them.
    m_skipForeign->setObjectName(QStringLiteral("CheckBox3"));
    m_period = new QCheckBox(text(QStringLiteral("checkbox_interval"),
                                  QStringLiteral("Select date period to search in")),
                             options);
    m_period->setObjectName(QStringLiteral("CheckBox2"));
    m_periodButton = new QPushButton(
        text(QStringLiteral("btn_interval"), QStringLiteral("Choose period")), options);
    m_periodButton->setObjectName(QStringLiteral("AdvGlowButton1"));
    m_periodButton->setEnabled(false);
    // Push buttons in a dialog are auto-default, so without this Return could open the period
    // dialog.
    m_periodButton->setAutoDefault(false);
    // The casts give the list one element type; the braces could not be deduced from four
    // different pointer types.
    for (QWidget *w : {static_cast<QWidget *>(m_case), static_cast<QWidget *>(m_skipForeign),
                       static_cast<QWidget *>(m_period), static_cast<QWidget *>(m_periodButton)})
        optionsLayout->addWidget(w);
    body()->addWidget(
        group(text(QStringLiteral("box_searchoptions"), QStringLiteral("Options for your search")),
              options, this));

    connect(m_period, &QCheckBox::toggled, m_periodButton, &QWidget::setEnabled);
    connect(m_periodButton, &QPushButton::clicked, this, &TSearchEntries1::choosePeriod);
    connect(nextButton(), &QPushButton::clicked, this, &TSearchEntries1::searchEntries);
}

// Leaving the period dialog without accepting unticks the option, even when a period was chosen
// earlier. The earlier dates are kept, so ticking the box again searches in them without a new
// choice.
void TSearchEntries1::choosePeriod()
{
    TsearchEntries2 dialog(this, m_host.document().dirs().picdir);
    if (dialog.exec() == QDialog::Accepted) {
        // The calendars belong to the dialog object, which still lives here after exec() has
        // returned.
        startDate = dialog.startCalendar()->selectedDate();
        endDate = dialog.endCalendar()->selectedDate();
        return;
    }
    m_period->setChecked(false);
}

void TSearchEntries1::searchEntries()
{
    const DiaryDocument &document = m_host.document();
    SearchRequest request;
    request.text = m_edit->text();
    request.caseSensitive = m_case->isChecked();
    request.skipForeign = m_skipForeign->isChecked();
    request.limitToPeriod = m_period->isChecked();
    // The dates go along even when the option is off; limitToPeriod tells whether they are meant
    // to count.
    request.startDate = startDate;
    request.endDate = endDate;
    (void)UserSettings(document.user().userdir).writeText(UserKeys::lastSearchText, request.text);
    // Catches a ticked option whose period was never chosen, as both dates are invalid until then.
    // The text has been remembered by this point, so it is offered again even though no search
    // ran.
    if (request.limitToPeriod && !(startDate.isValid() && endDate.isValid())) {
        ui::Prompt::information(this, text(QStringLiteral("msg_chooseperiod"),
                                           QStringLiteral("Choose the period to search in first, "
                                                          "or switch the period option off.")));
        return;
    }
    const std::optional<QList<SearchHit>> hits = runWithWaitWindow(request);
    // No value means cancelled, which needs no message; an empty list means the search went
    // through and found nothing.
    if (!hits)
        return;
    if (hits->isEmpty()) {
        ui::Prompt::information(this, msg(MSG_NOENTRIESFOUNDFORSEARCHTEXT));
        return;
    }
    showResults(*hits);
}

// Makes the session look like a plain call. Everything the lambdas capture by reference is local
// to this function and stays valid because loop.exec() returns only once finished() has quit the
// loop. The session is declared after the wait window and so destroyed before it, which matters
// because its ask function holds a pointer to that window.
std::optional<QList<SearchHit>> TSearchEntries1::runWithWaitWindow(const SearchRequest &request)
{
    const DiaryDocument &document = m_host.document();
    TsearchEntriesWait1 wait(this);
    SearchSession session;
    session.setUseCache(true);
    // Prompts are placed on the wait window, since this dialog is disabled while the search runs.
    session.setAsk(searchPrompts(&wait, document.dirs().picdir));
    QList<SearchHit> hits;
    bool cancelled = false;
    QEventLoop loop;
    connect(&session, &SearchSession::hitFound, &loop,
            [&hits](const SearchHit &hit) { hits.append(hit); });
    connect(&session, &SearchSession::progress, &wait, &TsearchEntriesWait1::showProgress);
    // Cancelling does not quit the loop itself. The session answers with finished(true, ...), at
    // once or, when a prompt is open, after that has unwound.
    connect(&wait, &TsearchEntriesWait1::cancelRequested, &session, &SearchSession::cancel);
    connect(&session, &SearchSession::finished, &loop, [&](bool wasCancelled) {
        cancelled = wasCancelled;
        loop.quit();
    });
    // The local loop goes on delivering events, so the dialog is disabled to keep a second search
    // from being started inside the first.
    setEnabled(false);
    wait.show();
    (void)session.start(document.store(), request);
    // start() only queues its first round of work, so finished() cannot arrive before this loop
    // runs and the quit is not lost, even with nothing to search.
    loop.exec();
    wait.hide();
    setEnabled(true);
    // Hits collected before the cancel are dropped here, whereas the quick search page keeps those
    // it has listed.
    if (cancelled)
        return std::nullopt;
    return hits;
}

// Only SearchAgain brings the user back to the text field. Any other way of closing the results
// closes the search dialog as well.
void TSearchEntries1::showResults(const QList<SearchHit> &hits)
{
    TsearchResults1 results(m_host, hits, this);
    if (results.exec() == TsearchResults1::SearchAgain) {
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------
// The period dialog

TsearchEntries2::TsearchEntries2(QWidget *parent, const QString &picdir)
    : DialogFrame(parent, QStringLiteral("dialog_selectdateinterval"), picdir,
                  QStringLiteral("dialog_600x375_D.jpg"), 4)
{
    setObjectName(QStringLiteral("TsearchEntries2"));
    setHeadings(QStringLiteral("Choose date period"), QStringLiteral("Choose date period..."));
    // Both calendars begin with today selected, so accepting them untouched gives today as start
    // and end.
    m_start = new QCalendarWidget(this);
    m_start->setObjectName(QStringLiteral("MonthCalendar1"));
    m_end = new QCalendarWidget(this);
    m_end->setObjectName(QStringLiteral("MonthCalendar2"));
    auto *row = new QHBoxLayout;
    row->addWidget(
        group(text(QStringLiteral("box_start"), QStringLiteral("Start date")), m_start, this));
    row->addWidget(group(text(QStringLiteral("box_end"), QStringLiteral("End date")), m_end, this));
    body()->addLayout(row);
    connect(nextButton(), &QPushButton::clicked, this, &QDialog::accept);
}

// ---------------------------------------------------------------------------------------------
// The wait window

TsearchEntriesWait1::TsearchEntriesWait1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TsearchEntriesWait1"));
    setWindowTitle(translate(QStringLiteral("dialog_wait"), QStringLiteral("caption"),
                             QStringLiteral("Please wait...")));
    // The window is opened with show(), not exec(), so it needs the flag to block the windows
    // behind it while the caller runs its own loop.
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("labelCaption"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    auto *cancel
        = new QPushButton(translate(QStringLiteral("search_entries"),
                                    QStringLiteral("button_cancel"), QStringLiteral("Cancel")),
                          this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // Passes the click on without closing; the window is hidden once the session has finished.
    connect(cancel, &QPushButton::clicked, this, &TsearchEntriesWait1::cancelRequested);
    resize(420, sizeHint().height());
}

// The dialog searches the whole diary, so done and total count day folders, while the caption
// names the entry last handled. Several calls may therefore carry the same numbers with different
// captions.
void TsearchEntriesWait1::showProgress(qsizetype done, qsizetype total, const QString &caption)
{
    m_bar->setMaximum(int(total));
    m_bar->setValue(int(done));
    m_caption->setText(caption);
}

// Escape and the window's close button arrive here. The base method is not called, so the window
// stays up until the search has really ended.
void TsearchEntriesWait1::reject()
{
    emit cancelRequested();
}

// ---------------------------------------------------------------------------------------------
// The result dialog

TsearchResults1::TsearchResults1(DiaryHost &host, const QList<SearchHit> &hits, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("search_results"), host.document().dirs().picdir,
                  QStringLiteral("dialog_600x375_C.jpg"), 0, QStringLiteral("btn_open"),
                  QStringLiteral("Open entry"))
    , m_host(host)
{
    setObjectName(QStringLiteral("TsearchResults1"));
    setHeadings(QStringLiteral("Results"), QStringLiteral("Results of your search..."));
    helpButton()->hide();
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    // Row n of the list stands for diaries[n]. The list must not be sorted or lose rows on its
    // own, or openSelected() would open a different entry.
    for (const SearchHit &hit : hits) {
        diaries.append(hit.entry);
        m_list->addItem(hit.entry.caption);
    }
    body()->addWidget(m_list);
    auto *again = new QPushButton(
        text(QStringLiteral("btn_research"), QStringLiteral("Search again")), this);
    again->setObjectName(QStringLiteral("btnResearch"));
    again->setAutoDefault(false);
    body()->addWidget(again, 0, Qt::AlignLeft);
    nextButton()->setEnabled(false);
    // The row is -1 when nothing is current, which disables the button again.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { nextButton()->setEnabled(row >= 0); });
    connect(nextButton(), &QPushButton::clicked, this, &TsearchResults1::openSelected);
    // A double click opens the entry and ends the dialog, and with it the search dialog.
    // openSelected() by itself closes nothing, so further hits can be opened from the button.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        openSelected();
        accept();
    });
    // exec() returns this code to showResults().
    connect(again, &QPushButton::clicked, this, [this] { done(SearchAgain); });
}

void TsearchResults1::openSelected()
{
    // The row is the hit: two entries with equal captions each open themselves.
    const int row = m_list->currentRow();
    if (row >= 0 && row < diaries.size())
        (void)m_host.openEntryAsking(diaries[row].datum, diaries[row].entry);
}

} // namespace lrvzq
