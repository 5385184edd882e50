#pragma once

#include <QDialog>

class QLabel;

namespace lrvzq {

// The busy window: a borderless box "Just a moment please..." centred on its owner while a view is
// being built. The user cannot act on it (Escape does nothing); its owner closes and releases it.
class TbusyForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TbusyForm1(QWidget *owner);

    // Shows the window and paints it at once, before the caller's work blocks the event loop.
    void showNow();
    void reject() override {}

    QLabel *textLabel() const { return m_text; }

private:
    QLabel *m_text;
};

// Shows a busy window over owner for as long as it lives.
class BusyWindowScope
{
public:
    explicit BusyWindowScope(QWidget *owner);
    ~BusyWindowScope();
    BusyWindowScope(const BusyWindowScope &) = delete;
    BusyWindowScope &operator=(const BusyWindowScope &) = delete;

private:
    TbusyForm1 *m_window;
};

} // namespace lrvzq
