/*
 * Declares a ribbon page whose controls are public pointers, so that the code driving the page can
 * connect to them and set their state directly.
 */
#pragma once

#include <QWidget>

class QComboBox;
class QFontComboBox;
class QToolButton;

namespace lrvzq::editing {

// Declared by name only: code that uses members of these classes must include RibbonWidgets.h as
// well.
class CharacterSelector;
class ColorSelectorButton;
class RibbonGroup;

// The ribbon page "Formatting": the controls only; EditingCommands gives them their behaviour.
class FormattingPage : public QWidget
{
    Q_OBJECT

public:
    explicit FormattingPage(QWidget *parent = nullptr);
    void loadTexts();

    // The pointers have no initial value here; the constructor sets them. The widgets belong to
    // their Qt parents and are deleted with them.
    RibbonGroup *clipboardGroup;
    RibbonGroup *fontGroup;
    RibbonGroup *coloursGroup;
    RibbonGroup *searchGroup;
    RibbonGroup *insertGroup;

    QToolButton *PasteButton1;
    QToolButton *CutButton1;
    QToolButton *CopyButton1;
    QFontComboBox *AdvOfficeFontSelector1;
    QComboBox *AdvOfficeFontSizeSelector1;
    QToolButton *AdvGlowButton5; // size + 2
    QToolButton *AdvGlowButton4; // size - 2
    QToolButton *BoldButton;
    QToolButton *KusivButton;
    QToolButton *UnderlineButton;
    QToolButton *LinedOutButton;
    QToolButton *AdvGlowButton11; // left
    QToolButton *AdvGlowButton10; // centre
    QToolButton *AdvGlowButton9;  // right
    ColorSelectorButton *AdvOfficeTextColorSelector1;
    ColorSelectorButton *AdvOfficeColorSelector2; // highlight
    ColorSelectorButton *AdvOfficeColorSelector1; // page background
    QToolButton *AdvGlowButton1;                  // find
    QToolButton *AdvGlowButton17;                 // picture
    CharacterSelector *AdvOfficeCharacterSelector1;

signals:
    void shown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Each runs once, from the constructor; a second call would create another set of controls in
    // the same group.
    void buildClipboard();
    void buildFont();
    void buildColours();
    void buildSearchAndInsert();
};

} // namespace lrvzq::editing
