#pragma once

#include <QWidget>

class QToolButton;

namespace lrvzq::editing {

class RibbonGroup;

// The ribbon page "Import / Export".
class ImportExportPage : public QWidget
{
    Q_OBJECT

public:
    explicit ImportExportPage(QWidget *parent = nullptr);
    void loadTexts();

    RibbonGroup *legacyGroup;
    RibbonGroup *otherGroup;
    RibbonGroup *richTextGroup;
    QToolButton *AdvGlowButton34; // predecessor importer
    QToolButton *AdvGlowButton29; // import wizard
    QToolButton *AdvGlowButton7;  // RTF export
    QToolButton *AdvGlowButton2;  // RTF import
};

// The last ribbon page: updates, web site, contact, About.
class AboutPage : public QWidget
{
    Q_OBJECT

public:
    explicit AboutPage(QWidget *parent = nullptr);
    void loadTexts();

    RibbonGroup *programGroup;
    RibbonGroup *webGroup;
    QToolButton *AdvGlowButton18; // updates
    QToolButton *AdvGlowButton31; // web site
    QToolButton *AdvGlowButton30; // contact
    QToolButton *AdvGlowButton28; // About
};

} // namespace lrvzq::editing
