#pragma once

#include "search/SearchSession.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QToolButton;

namespace lrvzq {

class DiaryHost;

// The side pane's search page: a search field with its button, the hits with date, title and the
// words around the match as they are found, and the link to the search dialog. The search runs
// case-insensitive over every entry and passes over entries saved with another password.
class SearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit SearchPage(DiaryHost &host, QWidget *parent = nullptr);

    // Runs the quick search for the field's text; nothing while one runs.
    void quickSearch();
    void cancelSearch();
    bool isSearching() const { return m_session->isRunning(); }

signals:
    void moreOptionsRequested();

protected:
    // The field shows the last text searched whenever the page is shown.
    void showEvent(QShowEvent *event) override;

private:
    DiaryHost &m_host;
    QLineEdit *m_edit;
    QToolButton *m_button;
    QProgressBar *m_progress;
    QListWidget *m_list;
    QLabel *m_nothingFound;
    QLabel *m_more;
    SearchSession *m_session;

    void addHit(const SearchHit &hit);
    void searchFinished(bool cancelled, int hits);
    void openHit(QListWidgetItem *item);
    void clear();
};

} // namespace lrvzq
