#pragma once

#include "entries/EntryStore.h"

#include <QDate>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;
class QScrollArea;

namespace lrvzq {

class ChronicleListing;
class ChronicleLoader;
class Toverview1Frame;

// The chronicle window: one card per entry of a period, oldest first, in a scroll box. Cards are
// made only for the slots in view and a margin around them, and their entries load on worker
// threads; cards far out of view are released, so a chronicle of the whole diary costs no more
// than a screenful.
class Toverview1 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlotHeight = 225 + 15;
    static constexpr int Margin = 3; // slots made beyond each edge of the view

    // entries in the order to show; userdir keeps the window's geometry.
    Toverview1(const EntryStore &store, diaryResults entries, const QString &picdir,
               QWidget *mainWindow);
    ~Toverview1() override;

    // Lists the rest of the period a slice at a time between the window's events; the cards
    // listed so far stay where they are and new ones come after them.
    void listRest(std::unique_ptr<ChronicleListing> rest);
    bool isListed() const { return !m_rest; }

    int cardCount() const;
    // The card at a position, or nullptr while it is not made.
    Toverview1Frame *card(int position) const { return m_cards.value(position); }
    QList<int> madeCards() const { return m_cards.keys(); }

    QCheckBox *infoBox() const { return m_info; }
    QScrollArea *scrollBox() const { return m_scroll; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_userdir;
    QPixmap m_background;
    ChronicleLoader *m_loader;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QCheckBox *m_info;
    QPushButton *m_close;
    QHash<int, Toverview1Frame *> m_cards;
    QList<Toverview1Frame *> m_spare; // released cards, hidden, for the next slots
    std::unique_ptr<ChronicleListing> m_rest;

    void listSlice();
    void updateCards();
    void cardLoaded(int position);
    void setInfoVisible(bool on);
};

// Builds the chronicle of the days from start to end (both null: every entry) and shows it centred
// on mainWindow, under the busy window. With no entry in the period it tells the user
// (MSG_ENTRY_NOENTRYINTIME) and shows nothing: nullptr.
Toverview1 *showChronicle(QWidget *mainWindow, const EntryStore &store, const QString &picdir,
                          const QDate &end, const QDate &start);

} // namespace lrvzq
