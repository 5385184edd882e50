/*
 * Runs the quick search of the side pane and shows its hits. The field's text goes into a request
 * for the background session, whose signals come back on this thread and add rows, move the bar
 * and close the search off. Each row keeps the day and number of its entry, which is all a double
 * click needs to open it. The page also ties the search cache's key to the login: it is prepared
 * when a user is there and dropped at logoff.
 */
#include "search/ui/SearchPage.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "search/SearchCache.h"
#include "search/ui/SearchPart.h"
#include "settings/UserSettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

// Both arguments are read as Latin-1, so a character typed outside that set in a source literal
// would come out garbled.
QString tx(const char *key, const char *english)
{
    return translate(QStringLiteral("main"), QLatin1String(key), QLatin1String(english));
}

// addHit() stores a QDate and an int under these roles and openHit() reads the same types back, so
// both change together.
constexpr int DayRole = Qt::UserRole;
constexpr int NumberRole = Qt::UserRole + 1;

} // namespace

SearchPage::SearchPage(DiaryHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_session(new SearchSession(this))
{
    // The session reads this flag at the start of a run and again at its end, so it is set once
    // here and left alone.
    m_session->setUseCache(true);
    setObjectName(QStringLiteral("searchPage"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(tx("search_entries", "Search entries"), this);
    heading->setObjectName(QStringLiteral("label_searchEntries"));
    layout->addWidget(heading);

    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit_searchEntries"));
    m_edit->setPlaceholderText(tx("edit_searchtext", "Search..."));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnSearch"));
    m_button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_button->setToolTip(tx("edit_btnSearch", "Start search"));
    row->addWidget(m_edit);
    row->addWidget(m_button);
    layout->addLayout(row);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressbarSearch"));
    m_progress->setTextVisible(false);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbSearchResultList"));
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_nothingFound = new QLabel(tx("label_nothingfound", "No entries found."), this);
    m_nothingFound->setObjectName(QStringLiteral("labelSearchNothingFound"));
    m_more = new QLabel(QStringLiteral("<a href=\"#\">%1</a>")
                            .arg(tx("label_moresearch", "More search options").toHtmlEscaped()),
                        this);
    m_more->setObjectName(QStringLiteral("label_moreSearch"));
    layout->addWidget(m_progress);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_nothingFound);
    layout->addWidget(m_more);
    m_progress->hide();
    m_list->hide();
    m_nothingFound->hide();

    connect(m_edit, &QLineEdit::returnPressed, this, &SearchPage::quickSearch);
    connect(m_button, &QToolButton::clicked, this, &SearchPage::quickSearch);
    connect(m_more, &QLabel::linkActivated, this, &SearchPage::moreOptionsRequested);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SearchPage::openHit);
    connect(m_session, &SearchSession::hitFound, this, &SearchPage::addHit);
    // This run covers the whole diary, so the numbers are day folders, not entries: 50 of 200
    // shows a quarter. The maximum goes first because the bar ignores a value beyond its range.
    connect(m_session, &SearchSession::progress, this, [this](qsizetype done, qsizetype total) {
        m_progress->setMaximum(int(total));
        m_progress->setValue(int(done));
    });
    connect(m_session, &SearchSession::finished, this, &SearchPage::searchFinished);
    // The cache's key is derived while the user looks at the diary, not when they first search.
    if (host.document().isLoggedIn())
        SearchCache::prepareKeyInBackground(host.document().user());
    // The check above serves a user who was logged in before the page existed, this connection the
    // later logins.
    connect(&host.document(), &DiaryDocument::userLoggedIn, this,
            [this] { SearchCache::prepareKeyInBackground(m_host.document().user()); });
    // The order counts: cancelling can still hand a cache save to the background, so saves are
    // waited for after it, and the keys go last.
    connect(&host.document(), &DiaryDocument::loggingOff, this, [this] {
        cancelSearch();
        clear();
        m_edit->clear();
        // The search cache's key was derived from the password: it goes with the user.
        SearchCache::waitForSaves();
        SearchCache::forgetKeys();
    });
}

// The setting is read anew each time because the search dialog writes it too. During a search the
// field keeps its text.
void SearchPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_host.document().isLoggedIn() && !isSearching())
        m_edit->setText(
            UserSettings(m_host.document().user().userdir).readText(UserKeys::lastSearchText));
}

// Leaves the search field alone, since quickSearch() reads it after this call.
void SearchPage::clear()
{
    m_list->clear();
    m_list->hide();
    m_nothingFound->hide();
    m_progress->hide();
}

// The guard comes before clear(), or pressing Return during a search would wipe the hits found so
// far; disabling the button does not stop that key.
void SearchPage::quickSearch()
{
    const DiaryDocument &document = m_host.document();
    if (isSearching() || !document.isLoggedIn())
        return;
    clear();
    // An empty range makes the bar a busy indicator until the first progress signal brings a real
    // total.
    m_progress->setRange(0, 0);
    m_progress->show();
    const QString text = m_edit->text();
    (void)UserSettings(document.user().userdir).writeText(UserKeys::lastSearchText, text);
    SearchRequest request;
    request.text = text;
    m_session->setAsk(searchPrompts(window(), document.dirs().picdir));
    m_button->setEnabled(false);
    (void)m_session->start(document.store(), request);
}

void SearchPage::cancelSearch()
{
    // Does nothing without a run, so callers need not check first.
    m_session->cancel();
}

void SearchPage::addHit(const SearchHit &hit)
{
    const QString date = interfaceLocale().toString(hit.entry.datum, QLocale::ShortFormat);
    QString text = hit.title.isEmpty() ? date : date + QStringLiteral(" – ") + hit.title;
    // Entry numbers count from 0, and the first of a day shows none: number 1 becomes " (2)".
    if (hit.entry.entry > 0)
        text += QStringLiteral(" (%1)").arg(hit.entry.entry + 1);
    if (!hit.excerpt.isEmpty())
        text += QLatin1Char('\n') + hit.excerpt;
    // Giving the list as parent appends the item and makes the list its owner.
    auto *item = new QListWidgetItem(text, m_list);
    item->setToolTip(hit.entry.caption);
    item->setData(DayRole, hit.entry.datum);
    item->setData(NumberRole, hit.entry.entry);
    m_list->show();
}

void SearchPage::searchFinished(bool cancelled, int hits)
{
    m_progress->hide();
    m_button->setEnabled(true);
    // A cancelled search has not seen every entry, so it must not claim that nothing was found.
    // Hits already listed stay.
    if (cancelled || hits > 0)
        return;
    m_nothingFound->show();
    ui::Prompt::information(this, msg(MSG_NOENTRIESFOUNDFORSEARCHTEXT));
}

// Uses the stored number, which counts from 0, not the one in the row's text.
void SearchPage::openHit(QListWidgetItem *item)
{
    if (item)
        (void)m_host.openEntryAsking(item->data(DayRole).toDate(), item->data(NumberRole).toInt());
}

} // namespace lrvzq
