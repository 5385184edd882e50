#pragma once

#include <QWidget>

#include <functional>

class QCommandLinkButton;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lrvzq {

class DiaryHost;

// The online page of the side pane: status picture and text, the links Log in, Log off and
// Settings, the notes service's button and a thin endless progress bar while a login runs.
class OnlinePanel : public QWidget
{
    Q_OBJECT
public:
    explicit OnlinePanel(DiaryHost &host, QWidget *parent = nullptr);

    // Shows the online state (run on every change of it).
    void applyOnlineModeToGUI();
    // What NotaViaButton opens (the notes window).
    void setNotesOpener(std::function<void()> opener) { m_openNotes = std::move(opener); }

    QLabel *OnlineStatusImage;
    QLabel *OnlineStatusLabel;
    QPushButton *OnlineModeLogInLabel;
    QPushButton *OnlineModeLogOffLabel;
    QPushButton *OnlineModeSettingsLabel;
    QCommandLinkButton *NotaViaButton;
    QProgressBar *ProgressBar1;

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadTexts();
    void OnlineModeLogInLabelClick();
    void OnlineModeLogOffLabelClick();
    void OnlineModeSettingsLabelClick();
    void NotaViaButtonClick();

    DiaryHost &m_host;
    std::function<void()> m_openNotes;
    bool m_busy = false;
};

} // namespace lrvzq
