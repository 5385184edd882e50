#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QToolButton>

class QBoxLayout;
class QLabel;

namespace lrvzq::editing {

// A group of a ribbon page: its controls above, its caption below.
class RibbonGroup : public QFrame
{
    Q_OBJECT

public:
    explicit RibbonGroup(const QString &objectName, QWidget *parent = nullptr);
    QWidget *body() const { return m_body; }
    void setCaption(const QString &caption);

private:
    QWidget *m_body;
    QLabel *m_caption;
};

// A tool button for a ribbon page (large: icon above the text).
QToolButton *ribbonButton(const QString &objectName, QWidget *parent, bool large = false);

// Simple drawn icons, so the ribbon needs no picture files.
QIcon glyphIcon(const QString &glyph, const QColor &colour = QColor(40, 60, 100),
                int pixelSize = 24);
QIcon alignmentIcon(Qt::Alignment alignment);
QIcon pictureIcon();
QIcon clipboardIcon();
QIcon magnifierIcon();

// A button that shows a colour and lets the user pick another through the colour dialog.
class ColorSelectorButton : public QToolButton
{
    Q_OBJECT

public:
    ColorSelectorButton(const QString &objectName, const QString &glyph, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    // Shows a colour without reporting a choice.
    void setColor(const QColor &color);

signals:
    // Only a choice of the user, never setColor.
    void colorChosen(const QColor &color);

private:
    void choose();
    void repaintIcon();

    QColor m_color = Qt::black;
    QString m_glyph;
};

// The table of special characters: a drop-down of character buttons; picking one closes it.
class CharacterSelector : public QToolButton
{
    Q_OBJECT

public:
    explicit CharacterSelector(QWidget *parent = nullptr);
    static const QString &characters();

signals:
    void characterChosen(QChar character);
};

} // namespace lrvzq::editing
