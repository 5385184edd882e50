#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QTextDocument;

namespace lrvzq {

struct ChronicleCard;
struct ChronicleText;
struct diaryResult;

// A read-only piece of rich text, as tall as its text at its width. Its top comes drawn; the
// document is built and laid out only when something below the top is painted.
class RichTextLabel : public QWidget
{
    Q_OBJECT
public:
    explicit RichTextLabel(QWidget *parent = nullptr);
    ~RichTextLabel() override;

    void setText(ChronicleText text);
    QString plainText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<ChronicleText> m_text;
    mutable std::unique_ptr<QTextDocument> m_doc; // built from the text's body when needed

    const QTextDocument *document() const;
};

// One card of the chronicle (953 x 225): day and month, the entry's number, title, times and text.
// Times carry the property "tag": 1 when known, 2 when not; only known ones are ever shown.
class Toverview1Frame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CardWidth = 953;
    static constexpr int CardHeight = 225;
    static constexpr int TextWidth = 820;
    static constexpr int TextBoxHeight = CardHeight - 52 - 10; // the text's inner scroll box

    Toverview1Frame(const diaryResult &entry, const QPixmap &background, QWidget *parent);

    // Shows another entry's day and number, without title, text or times until showCard (cards
    // are reused as the chronicle scrolls: making widgets is the dearest part of a card).
    void bind(const diaryResult &entry);
    // The entry's title, text and times (or nothing of them when it could not be loaded).
    void showCard(ChronicleCard card, bool showInfo);
    void setInfoVisible(bool showInfo);
    bool isLoaded() const { return m_loaded; }

    QLabel *Label1;       // day of month
    QLabel *Label2;       // "Mai/13"
    QLabel *Label3;       // number + 1
    QLabel *Label4;       // last change
    QLabel *Label5;       // created
    QLabel *labelCaption; // title
    RichTextLabel *RtfLabel_21;
    QScrollArea *ScrollBox1;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    bool m_loaded = false;
};

// Fills a card's title label and text label and sizes the text label to its text.
void showRtfInLabel(ChronicleText text, RichTextLabel *textLabel, QLabel *titleLabel,
                    const QString &title);

} // namespace lrvzq
