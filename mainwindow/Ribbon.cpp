/*
 * Implements a tabbed tool ribbon whose pages hold captioned groups of buttons or one free widget.
 * Pages are found by a key stored as the page widget's object name, so changing a visible caption
 * does not disturb lookups. A page must exist before addGroup or setPageContent can fill it;
 * unknown keys are ignored or give null. A private style narrows the tab padding as space runs
 * short, and each resize makes the tab bar measure again.
 */
#include "mainwindow/Ribbon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

RibbonGroup::RibbonGroup(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(2);
    // The button row takes all spare height, which keeps the captions at the bottom edge.
    layout->addLayout(m_buttons, 1);
    m_caption = new QLabel(this);
    m_caption->setObjectName(objectName + QStringLiteral("_caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    m_caption->setPalette(palette);
    layout->addWidget(m_caption);
}

// The default action supplies text, icon, enabled state and the click, so later changes to the
// action show up by themselves. Its object name must be set beforehand, because the button's name
// is derived from it once: "save" gives "btn_save".
QToolButton *RibbonGroup::addAction(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btn_") + action->objectName());
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(56);
    m_buttons->addWidget(button);
    return button;
}

void RibbonGroup::addWidget(QWidget *widget)
{
    widget->setParent(this);
    m_buttons->addWidget(widget);
}

void RibbonGroup::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The tab bar's horizontal padding shrinks when the pages do not fit beside the corner widgets, so
// that every page stays in view at the default window width instead of behind scroll buttons. The
// padding is the style's own metric, so the tab sizes and the drawn labels agree.
class RibbonTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        const auto *bar = qobject_cast<const QTabBar *>(widget);
        if (metric != PM_TabBarTabHSpace || !bar)
            return base;
        // The result lies between the minimum and the style's own value. With a base of 24, a
        // fitting value of 14 gives 14, 3 gives 8 and 34 gives 24. The inner qMin keeps the bounds
        // in order for a style whose base is already below 8.
        return qBound(qMin(kMinPadding, base), fittingPadding(bar), base);
    }

private:
    static constexpr int kMinPadding = 8;

    // Shares the width left after frames, corner widgets and labels among the tabs. For 500
    // pixels, 5 tabs, a corner widget of 100 and labels of 300 in total: 500 - 20 - 8 - 100 - 300
    // = 72, so 14 each. The result can be negative; the caller's lower bound catches that.
    static int fittingPadding(const QTabBar *bar)
    {
        const auto *tabs = qobject_cast<const QTabWidget *>(bar->parentWidget());
        // Without tabs there is nothing to fit and the division below would be by zero. INT_MAX
        // makes the caller fall back to the style's own padding.
        if (!tabs || bar->count() == 0)
            return INT_MAX;
        // The tab's frame and the space QTabBar keeps for its scroll buttons.
        int available = tabs->width() - 4 * bar->count() - 8;
        // isHidden() asks about the corner widget itself, so one can count even while the window
        // around it is not on screen.
        for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
            if (const QWidget *w = tabs->cornerWidget(corner); w && !w->isHidden())
                available -= w->sizeHint().width();
        for (int i = 0; i < bar->count(); ++i)
            available -= bar->fontMetrics().horizontalAdvance(bar->tabText(i));
        return available / bar->count();
    }
};

} // namespace

Ribbon::Ribbon(QWidget *parent)
    : QTabWidget(parent)
{
    auto *style = new RibbonTabStyle;
    // setStyle takes no ownership, so the ribbon has to own the style.
    style->setParent(this); // after the tab bar: deleted once the bar is gone
    tabBar()->setStyle(style);
    setObjectName(QStringLiteral("AdvToolBarPager1"));
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The key doubles as the caption until setPageCaption is called. The stretch added here must stay
// the last item, because addGroup inserts in front of it. Keys should be unique: a lookup returns
// the first match.
QWidget *Ribbon::addPage(const QString &key)
{
    auto *pageWidget = new QWidget(this);
    pageWidget->setObjectName(key);
    auto *row = new QHBoxLayout(pageWidget);
    row->setContentsMargins(2, 2, 2, 2);
    row->addStretch();
    addTab(pageWidget, key);
    return pageWidget;
}

QWidget *Ribbon::page(const QString &key) const
{
    const int index = pageIndex(key);
    return index < 0 ? nullptr : widget(index);
}

int Ribbon::pageIndex(const QString &key) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == key)
            return i;
    return -1;
}

RibbonGroup *Ribbon::addGroup(const QString &pageKey, const QString &groupName)
{
    QWidget *pageWidget = page(pageKey);
    if (!pageWidget)
        return nullptr;
    // The cast holds because addPage gives each page a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(pageWidget->layout());
    auto *group = new RibbonGroup(groupName, pageWidget);
    // With two groups and the stretch, count() is 3 and the new group goes to index 2, to the
    // right of the others.
    row->insertWidget(row->count() - 1, group); // before the stretch
    return group;
}

RibbonGroup *Ribbon::group(const QString &groupName) const
{
    return findChild<RibbonGroup *>(groupName);
}

// Replaces everything on the page, the stretch included. The content must be a different widget
// from the one shown, since the old one is scheduled for deletion. With an unknown key or null
// content the page is left as it is and the caller keeps the widget.
void Ribbon::setPageContent(const QString &key, QWidget *content)
{
    QWidget *pageWidget = page(key);
    if (!pageWidget || !content)
        return;
    QLayout *row = pageWidget->layout();
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide(); // gone at once, not only when the event loop deletes it
            // Deferred deletion keeps the old widget valid if this call came from one of its own
            // signals.
            old->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    content->setParent(pageWidget);
    row->addWidget(content);
    // Changing the parent leaves a widget hidden, so it has to be shown explicitly.
    content->show();
}

// The tab bar is marked for a new layout before the base handler arranges bar and pages, so that
// handler already works with the new padding.
void Ribbon::resizeEvent(QResizeEvent *event)
{
    tabBar()->setIconSize(tabBar()->iconSize()); // the padding depends on the width: lay out again
    QTabWidget::resizeEvent(event);
}

void Ribbon::setPageCaption(const QString &key, const QString &caption)
{
    const int index = pageIndex(key);
    if (index >= 0)
        setTabText(index, caption);
}

} // namespace lrvzq
