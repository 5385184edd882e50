#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lrvzq {

// The credentials frame of the login dialog's pop-up: e-mail, password, a button that tests them
// against the service (without changing the online state) and the service's answer.
class Tlogin_frame_onlineaccount1 : public QWidget
{
    Q_OBJECT
public:
    explicit Tlogin_frame_onlineaccount1(QWidget *parent = nullptr);

    void setCredentials(const QString &mail, const QString &password);
    QString mail() const;
    QString password() const;
    // Both edits show the tick of a successful test.
    bool confirmed() const { return m_confirmed; }

    QLineEdit *CurvyEdit1;      // e-mail
    QLineEdit *CurvyEdit2;      // password
    QPushButton *W7ToolButton1; // test the credentials
    QLabel *Label1;             // the service's answer to a failed test
    QProgressBar *AdvWiiProgressBar1;

private:
    void CurvyEditChange();
    void W7ToolButton1Click();
    void showConfirmed(bool on);

    bool m_confirmed = false;
    QList<QAction *> m_ticks;
};

// The pop-up AdvSmoothPopup1 around the frame, shown below the anchor's lower left: its header,
// "Where do I find the account data?" (top right), Cancel (bottom left) and Apply (bottom right).
// Every button closes it; button() tells which (0 Apply, 1 Cancel, 2 the help, -1 none).
class TonlineAccountPopup : public QDialog
{
    Q_OBJECT
public:
    explicit TonlineAccountPopup(QWidget *anchor);

    Tlogin_frame_onlineaccount1 *frame() const { return m_frame; }
    int button() const { return m_button; }

    QPushButton *applyButton;
    QPushButton *cancelButton;
    QPushButton *whereButton;

private:
    void press(int index);

    Tlogin_frame_onlineaccount1 *m_frame;
    int m_button = -1;
};

} // namespace lrvzq
