#pragma once

#include <QTabWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace lrvzq {

// A group of tool buttons on a ribbon page, with its caption underneath.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    RibbonGroup(const QString &objectName, QWidget *parent = nullptr);

    // A large button for the action (text under icon); objectName "btn_" + the action's name.
    QToolButton *addAction(QAction *action);
    void addWidget(QWidget *widget);
    void setCaption(const QString &caption);

private:
    QHBoxLayout *m_buttons;
    QLabel *m_caption;
};

// The tabbed tool bar across the top of the main window. Pages are addressed by their language key
// ("tab_entries", ...); a page's content is a row of groups, or any widget set with setPageContent.
class Ribbon : public QTabWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);

    // Appends an empty page (a row of groups).
    QWidget *addPage(const QString &key);
    QWidget *page(const QString &key) const;
    int pageIndex(const QString &key) const;
    RibbonGroup *addGroup(const QString &pageKey, const QString &groupName);
    RibbonGroup *group(const QString &groupName) const;
    // Replaces what a page shows with content (e.g. the formatting page of the editing commands).
    void setPageContent(const QString &key, QWidget *content);
    void setPageCaption(const QString &key, const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace lrvzq
