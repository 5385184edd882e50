/*
 * Provides the building blocks of the ribbon pages: a framed group with a caption, a button
 * factory, icons drawn in code, and two special buttons for choosing a colour or a character.
 * Pages put their controls into a group's body. The special buttons handle their own clicks and
 * pass the result on as a signal, so the receiver decides what to do with it.
 */
#include "editing/ui/RibbonWidgets.h"

#include "platform/ui/Prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace lrvzq::editing {

RibbonGroup::RibbonGroup(const QString &objectName, QWidget *parent)
    : QFrame(parent)
    , m_body(new QWidget(this))
    , m_caption(new QLabel(this))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    // The stretch of 1 gives the body the spare height, which keeps the caption at the bottom
    // edge. The body starts without a layout; whoever fills it installs one.
    layout->addWidget(m_body, 1);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setObjectName(objectName + QStringLiteral("_caption"));
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, QColor(70, 90, 130));
    m_caption->setPalette(pal);
    layout->addWidget(m_caption);
}

void RibbonGroup::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QToolButton *ribbonButton(const QString &objectName, QWidget *parent, bool large)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    button->setIconSize(large ? QSize(28, 28) : QSize(18, 18));
    return button;
}

QIcon glyphIcon(const QString &glyph, const QColor &colour, int pixelSize)
{
    QPixmap pixmap(pixelSize, pixelSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    // Three quarters of the icon size leaves a margin round the glyph: 28 gives 21, and 18 gives
    // 13 by integer division.
    font.setPixelSize(pixelSize * 3 / 4);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

QIcon alignmentIcon(Qt::Alignment alignment)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 60, 100), 2));
    const int widths[] = {18, 12, 18, 10, 16};
    for (int i = 0; i < 5; ++i) {
        const int w = widths[i];
        // The bars stay between x 3 and x 21, and anything neither centred nor right is drawn as
        // left. The 12 wide bar runs from 3 to 15 on the left, 6 to 18 centred and 9 to 21 on the
        // right.
        int x = 3;
        if (alignment & Qt::AlignHCenter)
            x = (24 - w) / 2;
        else if (alignment & Qt::AlignRight)
            x = 21 - w;
        p.drawLine(x, 3 + 4 * i, x + w, 3 + 4 * i);
    }
    return QIcon(pixmap);
}

QIcon pictureIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 80, 120), 1.5));
    p.setBrush(QColor(200, 225, 250));
    p.drawRect(QRectF(2.5, 4.5, 23, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 70));
    p.drawPolygon(QPolygonF(
        {QPointF(3, 23), QPointF(11, 12), QPointF(17, 19), QPointF(20, 16), QPointF(25, 23)}));
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(20, 9.5), 2.5, 2.5);
    return QIcon(pixmap);
}

QIcon clipboardIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 70, 30), 1.5));
    p.setBrush(QColor(205, 150, 90));
    p.drawRoundedRect(QRectF(4.5, 4.5, 19, 22), 2, 2);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 8.5, 13, 15));
    // The clip comes after the board so that it covers the board's top edge: it spans y 2.5 to 7.5
    // and the edge is at 4.5.
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(9.5, 2.5, 9, 5), 1.5, 1.5);
    p.setPen(QPen(QColor(90, 110, 150), 1));
    for (int y = 12; y <= 20; y += 3)
        p.drawLine(QPointF(9.5, y), QPointF(18.5, y));
    return QIcon(pixmap);
}

QIcon magnifierIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 70), 3.5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 7.8 from the lens centre, inside the radius of 8, so the lens drawn
    // next covers its inner end and leaves no gap.
    p.drawLine(QPointF(17, 17), QPointF(25, 25));
    p.setPen(QPen(QColor(40, 60, 100), 2.5));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(QPointF(11.5, 11.5), 8, 8);
    return QIcon(pixmap);
}

ColorSelectorButton::ColorSelectorButton(const QString &objectName, const QString &glyph,
                                         QWidget *parent)
    : QToolButton(parent)
    , m_glyph(glyph)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    repaintIcon();
    connect(this, &QToolButton::clicked, this, &ColorSelectorButton::choose);
}

// Changes the shown colour without emitting colorChosen, so a colour set by the program is not
// taken for a choice by the user. An invalid colour is ignored.
void ColorSelectorButton::setColor(const QColor &color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    repaintIcon();
}

// An invalid result changes nothing and emits nothing. Unlike setColor, this does not compare with
// the current colour: picking the same one again still emits, so it can be applied once more.
void ColorSelectorButton::choose()
{
    const QColor chosen = ui::Prompt::color(window(), m_color, toolTip());
    if (!chosen.isValid())
        return;
    m_color = chosen;
    repaintIcon();
    emit colorChosen(chosen);
}

void ColorSelectorButton::repaintIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(0, 0, 22, 16), Qt::AlignCenter, m_glyph);
    // The bar fills rows 16 to 20, just below the glyph's area. The outline rectangle is one
    // smaller each way because a one pixel pen adds one to the drawn size.
    p.fillRect(QRect(2, 16, 18, 5), m_color);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(QRect(2, 16, 17, 4));
    setIcon(QIcon(pixmap));
}

// Built on first use and then shared. The constructor walks the table by QChar, so each character
// must fit in one UTF-16 unit; a longer one would be split over two cells.
const QString &CharacterSelector::characters()
{
    static const QString table
        = QStringLiteral("©®™§¶†‡•…–—‘’‚“”„«»‹›°±×÷½¼¾¹²³µ€£¥¢¡¿ßæÆøØåÅœŒñÑçÇ"
                         "áàâäéèêëíìîïóòôöúùûüÄÖÜ←→↑↓↔⇒♥♦♣♠☺☼★♪✓✗∞≈≠≤≥√∑πΩαβγδλ");
    return table;
}

CharacterSelector::CharacterSelector(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("AdvOfficeCharacterSelector1"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(28, 28));
    setIcon(glyphIcon(QStringLiteral("Ω"), QColor(40, 60, 100), 28));

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("characterTable"));
    auto *grid = new QWidget(menu);
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(1);
    layout->setContentsMargins(2, 2, 2, 2);
    const QString &chars = characters();
    for (int i = 0; i < chars.size(); ++i) {
        const QChar c = chars.at(i);
        auto *cell = new QToolButton(grid);
        // The name holds the character's code in four hex digits: © becomes char_00a9 and €
        // becomes char_20ac.
        cell->setObjectName(QStringLiteral("char_%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        cell->setText(QString(c));
        cell->setAutoRaise(true);
        cell->setFixedSize(26, 26);
        // Capturing c by value gives each cell its own character. A click on a widget inside the
        // menu does not close the menu, so it is closed here, before the signal goes out.
        connect(cell, &QToolButton::clicked, this, [this, menu, c] {
            menu->close();
            emit characterChosen(c);
        });
        // Twelve cells to a row: index 12 starts row 1 at column 0.
        layout->addWidget(cell, i / 12, i % 12);
    }
    auto *action = new QWidgetAction(menu);
    // The action takes ownership of the grid and lets the menu show the whole table as one entry.
    action->setDefaultWidget(grid);
    menu->addAction(action);
    setMenu(menu);
}

} // namespace lrvzq::editing
