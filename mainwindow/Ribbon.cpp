#include "mainwindow/Ribbon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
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
    layout->addLayout(m_buttons, 1);
    m_caption = new QLabel(this);
    m_caption->setObjectName(objectName + QStringLiteral("_caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    m_caption->setPalette(palette);
    layout->addWidget(m_caption);
}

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

Ribbon::Ribbon(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("AdvToolBarPager1"));
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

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
    auto *row = static_cast<QHBoxLayout *>(pageWidget->layout());
    auto *group = new RibbonGroup(groupName, pageWidget);
    row->insertWidget(row->count() - 1, group); // before the stretch
    return group;
}

RibbonGroup *Ribbon::group(const QString &groupName) const
{
    return findChild<RibbonGroup *>(groupName);
}

void Ribbon::setPageContent(const QString &key, QWidget *content)
{
    QWidget *pageWidget = page(key);
    if (!pageWidget || !content)
        return;
    QLayout *row = pageWidget->layout();
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    content->setParent(pageWidget);
    row->addWidget(content);
    content->show();
}

void Ribbon::setPageCaption(const QString &key, const QString &caption)
{
    const int index = pageIndex(key);
    if (index >= 0)
        setTabText(index, caption);
}

} // namespace lrvzq
