/*
 * Lets the user pick one entry from a list of captions that a filter text can narrow. Each row
 * stores its index in diaries, and this index, not the row number, becomes the result, so sorting
 * and filtering cannot change which entry a row stands for. The elements of diaries must therefore
 * keep their positions while the dialog is open. The open button follows the current row, and
 * opening stores the index before the dialog is accepted.
 */
#include "mainwindow/Topen1.h"

#include "lang/Translate.h"
#include "startup/ShippedPictures.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace lrvzq {

Topen1::Topen1(QWidget *parent, const diaryResults &results, const QString &picdir)
    : DialogFrame(parent, QStringLiteral("dialog_openentry"), picdir, pics::kDialog, 2,
                  QStringLiteral("button_open"), QStringLiteral("Open"))
    , diaries(results)
{
    setObjectName(QStringLiteral("Topen1"));
    setHeadings(QStringLiteral("Open entry"), QStringLiteral("Select entry to open..."));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("CurvyEdit1"));
    m_filter->setPlaceholderText(text(QStringLiteral("label_filter"), QStringLiteral("Filter")));
    m_filter->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    body()->addWidget(m_filter);
    body()->addWidget(m_list, 1);
    nextButton()->setObjectName(QStringLiteral("OpenEntry"));
    releaseLanguageFile();

    fillAll();
    // The signals are connected only below, so the first filling does not reach the button and its
    // state is set here by hand.
    nextButton()->setEnabled(false);
    setTabOrder(m_filter, m_list);
    connect(m_filter, &QLineEdit::textChanged, this, &Topen1::applyFilter);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { nextButton()->setEnabled(row >= 0); });
    // Activation, such as a double click or Enter, bypasses the button, so its enabled state is
    // checked here.
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (nextButton()->isEnabled())
            openSelected();
    });
    connect(nextButton(), &QPushButton::clicked, this, &Topen1::openSelected);
    m_list->setFocus();
}

void Topen1::addRow(int index)
{
    // Giving the list as parent already appends the item to it; a further addItem is not needed.
    auto *item = new QListWidgetItem(diaries.at(index).caption, m_list);
    item->setData(Qt::UserRole, index);
}

// Unfiltered: by day, earliest first; the entries of a day keep their order.
void Topen1::fillAll()
{
    m_list->clear();
    // Sorts indices and leaves diaries untouched. Days 5, 3 and 5 give the order 1, 0, 2: the
    // earliest first, the two equal days as they were.
    std::vector<int> order(diaries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return diaries.at(a).datum < diaries.at(b).datum; });
    for (int index : order)
        addRow(index);
}

// Filtered: in the order the entries were found.
void Topen1::applyFilter(const QString &filter)
{
    if (filter.isEmpty()) {
        m_list->clear();
        for (int i = 0; i < diaries.size(); ++i)
            addRow(i);
    } else {
        m_list->clear();
        for (int i = 0; i < diaries.size(); ++i)
            if (diaries.at(i).caption.contains(filter, Qt::CaseInsensitive))
                addRow(i);
    }
    // A rebuilt list starts without a current row, so nothing is opened that the user did not
    // pick. The button is switched off directly because currentRowChanged is emitted only when the
    // row really changes.
    m_list->setCurrentRow(-1);
    nextButton()->setEnabled(false);
}

void Topen1::openSelected()
{
    // Without a current item the dialog stays open and m_chosen stays -1.
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    m_chosen = item->data(Qt::UserRole).toInt();
    accept();
}

} // namespace lrvzq
