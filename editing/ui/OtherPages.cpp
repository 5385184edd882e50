/*
 * Builds two ribbon pages out of captioned groups with large buttons, one for import and export
 * and one for program information and web links. Each constructor creates its groups, adds the
 * buttons through addLargeButton and ends with loadTexts. What a click does is not set up here:
 * the buttons are public members for other code to connect.
 */
#include "editing/ui/OtherPages.h"

#include "editing/ui/EditingTexts.h"
#include "editing/ui/RibbonWidgets.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace lrvzq::editing {

namespace {

// The first button of a group installs the row layout on the group's body and later ones join it:
// richTextGroup gets its layout with AdvGlowButton7, and AdvGlowButton2 then lands beside it. Call
// order is therefore display order.
QToolButton *addLargeButton(RibbonGroup *group, const QString &name, const QString &glyph)
{
    QToolButton *b = ribbonButton(name, group->body(), true);
    // The 28 pixels match the icon size that ribbonButton sets for large buttons.
    b->setIcon(glyphIcon(glyph, QColor(40, 60, 100), 28));
    if (!group->body()->layout()) {
        auto *layout = new QHBoxLayout(group->body());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    group->body()->layout()->addWidget(b);
    return b;
}

// The returned layout already belongs to the page, so the caller only fills it and must not delete
// it.
QHBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    return layout;
}

} // namespace

ImportExportPage::ImportExportPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_export"));
    QHBoxLayout *layout = pageLayout(this);
    legacyGroup = new RibbonGroup(QStringLiteral("sub_export_1"), this);
    otherGroup = new RibbonGroup(QStringLiteral("sub_export_2"), this);
    richTextGroup = new RibbonGroup(QStringLiteral("sub_export_3"), this);
    for (RibbonGroup *g : {legacyGroup, otherGroup, richTextGroup})
        layout->addWidget(g);
    layout->addStretch(1);
    AdvGlowButton34
        = addLargeButton(legacyGroup, QStringLiteral("AdvGlowButton34"), QStringLiteral("⇩"));
    AdvGlowButton29
        = addLargeButton(otherGroup, QStringLiteral("AdvGlowButton29"), QStringLiteral("⇩"));
    AdvGlowButton7
        = addLargeButton(richTextGroup, QStringLiteral("AdvGlowButton7"), QStringLiteral("⇧"));
    AdvGlowButton2
        = addLargeButton(richTextGroup, QStringLiteral("AdvGlowButton2"), QStringLiteral("⇩"));
    loadTexts();
}

// Replaces the group captions only and leaves the buttons alone, so it can run again on a language
// change.
void ImportExportPage::loadTexts()
{
    legacyGroup->setCaption(text("sub_export_1", "Lorvenda Legacy"));
    otherGroup->setCaption(text("sub_export_2", "Other diaries"));
    richTextGroup->setCaption(text("sub_export_3", "RichText files"));
}

AboutPage::AboutPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_about"));
    QHBoxLayout *layout = pageLayout(this);
    programGroup = new RibbonGroup(QStringLiteral("sub_about_1"), this);
    webGroup = new RibbonGroup(QStringLiteral("sub_about_2"), this);
    layout->addWidget(programGroup);
    layout->addWidget(webGroup);
    layout->addStretch(1);
    AdvGlowButton18
        = addLargeButton(programGroup, QStringLiteral("AdvGlowButton18"), QStringLiteral("⟳"));
    AdvGlowButton28
        = addLargeButton(programGroup, QStringLiteral("AdvGlowButton28"), QStringLiteral("i"));
    AdvGlowButton31
        = addLargeButton(webGroup, QStringLiteral("AdvGlowButton31"), QStringLiteral("⌂"));
    AdvGlowButton30
        = addLargeButton(webGroup, QStringLiteral("AdvGlowButton30"), QStringLiteral("✉"));
    loadTexts();
}

void AboutPage::loadTexts()
{
    programGroup->setCaption(text("sub_about_1", "Lorvenda ZQ"));
    webGroup->setCaption(text("sub_about_2", "Internet"));
}

} // namespace lrvzq::editing
