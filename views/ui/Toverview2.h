#pragma once

#include "entries/EntryStore.h"
#include "entries/ui/EntryOpenFlow.h"
#include "views/BookDesign.h"
#include "views/Neighbours.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QTextDocument>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace lrvzq {

// One page of the book: rich text drawn read-only, without frame or page colour.
class BookPageLabel : public QWidget
{
    Q_OBJECT
public:
    explicit BookPageLabel(QWidget *parent = nullptr);
    void setRtf(const QByteArray &rtf);
    void clear();
    QString plainText() const { return m_doc.toPlainText(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTextDocument m_doc;
};

// The classic view: a borderless window shaped like an open book that shows one entry two pages
// at a time and moves by page, by entry of the day and by day. Its look comes from a book design.
class Toverview2 : public QWidget
{
    Q_OBJECT
public:
    // store reads the entries the view moves to, asking for passwords with prompts.
    Toverview2(const EntryStore &store, EntryPrompts prompts, QWidget *parent = nullptr);

    void setOpenedDate(const QDate &date) { m_openedDate = date; }
    void setOpenedEntryNumber(int n) { m_openedEntryNumber = n; }
    QDate openedDate() const { return m_openedDate; }
    int openedEntryNumber() const { return m_openedEntryNumber; }
    int curPageIndex() const { return m_curPageIndex; }
    const QList<QByteArray> &rtfPages() const { return m_rtfPages; }

    // Pictures (below dBookDir), places and sizes of the parts; the window takes the background's
    // shape.
    void loadDesign(const BookDesign &design, const QString &dBookDir);
    // Title, long date and the pages of text at the size of the left page.
    void paginateEntry(const QTextDocument &text, const QString &title, const QDate &date);
    // Pages 0 and 1, and the buttons as far as there is somewhere to go.
    void showFirstPages();

    void nextPage();
    void prevPage();
    void nextEntry();
    void prevEntry();
    void nextDay();
    void prevDay();

    // Parts, named as their object names.
    QLabel *Image1;
    QLabel *labelCaption;
    QLabel *labelDate;
    QFrame *panelTitle;
    BookPageLabel *labelLeft;
    BookPageLabel *labelRight;
    QLabel *imageContent;
    QToolButton *imageBack;
    QToolButton *imageNext;
    QToolButton *imagePrevEntry;
    QToolButton *imageNextEntry;
    QToolButton *imagePrevDay;
    QToolButton *imageNextDay;
    QToolButton *imageQuit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    EntryStore m_store;
    EntryPrompts m_prompts;
    QDate m_openedDate;
    int m_openedEntryNumber = 0;
    int m_curPageIndex = 0;
    QList<QByteArray> m_rtfPages;
    QPoint m_dragOffset;

    QToolButton *newButton(const char *name, const char *hintKey, const char *hint);
    QToolButton *button(BookButton which) const;
    void showPagePair(int first);
    void openEntry(const QDate &date, int n);
    neighbourInfo neighbours() const;
};

} // namespace lrvzq
