#pragma once

#include <QFrame>

class QPushButton;
class QTextBrowser;

namespace lrvzq {

// Where the pop-up appears relative to the control it points at.
enum class HelpDirection { Below, Above, Left, Right };

// The help pop-up: a small frameless window beside a control with the topic page of the current
// language's help folder, a link to the FAQ online and OK. It deletes itself when closed.
class HelpPopup : public QFrame
{
    Q_OBJECT
public:
    HelpPopup(QWidget *control, int topic, HelpDirection direction);

    QTextBrowser *browser() const { return m_browser; }
    QPushButton *faqButton() const { return m_faq; }
    QPushButton *okButton() const { return m_ok; }
    // Whether a topic page was found.
    bool hasTopic() const { return m_hasTopic; }

    // Turns the fade-in off (the user's setting that switches animations off).
    static void setAnimated(bool on);

private:
    QTextBrowser *m_browser = nullptr;
    QPushButton *m_faq = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_manual = nullptr;
    bool m_hasTopic = false;

    void loadTopic(int topic);
    void placeBeside(QWidget *control, HelpDirection direction);
};

// Shows the pop-up for topic beside control and returns it (it closes itself).
HelpPopup *showHelpTopic(QWidget *control, int topic,
                         HelpDirection direction = HelpDirection::Below);

// The topic page's file: help folder of the current language + topic + ".html".
QString helpTopicFile(int topic);

} // namespace lrvzq
