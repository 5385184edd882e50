#pragma once

#include "entries/EntryTypes.h"
#include "mainwindow/DialogFrame.h"

class QLineEdit;
class QListWidget;

namespace lrvzq {

// Open any entry of the user: all entries by day, with a filter on their captions.
class Topen1 : public DialogFrame
{
    Q_OBJECT
public:
    Topen1(QWidget *parent, const diaryResults &diaries, const QString &picdir = QString());

    diaryResults diaries;

    QListWidget *list() const { return m_list; }
    QLineEdit *filterEdit() const { return m_filter; }
    QPushButton *openButton() const { return nextButton(); }

    // The entry chosen with Open; -1 before (or after Cancel). Each row carries its own element
    // of diaries, so equal captions still open the entry that was clicked.
    int chosenIndex() const { return m_chosen; }

private:
    QListWidget *m_list;
    QLineEdit *m_filter;
    int m_chosen = -1;

    void fillAll();
    void applyFilter(const QString &filter);
    void addRow(int index);
    void openSelected();
};

} // namespace lrvzq
