/*
 * Shows a list whose rows match m_offers index for index, or one placeholder row when there are no
 * offers. Changes to the offers or the texts end in showOffers, which rebuilds the list and then
 * lets showSelected update the details and the install button. The page does not download or
 * install by itself: refresh runs a callback from the caller, and installRequested passes the
 * click on.
 */
#include "lang/ui/DownloadPage.h"

#include "platform/ui/Prompt.h"
#include "platform/ui/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq {

using ui::named;

DownloadPage::DownloadPage(const QString &picdir, bool available, QWidget *parent)
    : QWidget(parent)
    , m_notAvailable(named(new QLabel, "label_notavailable"))
    , m_list(named(new QListWidget, "ListBox1"))
    , m_author(named(new QLabel, "label_author"))
    , m_version(named(new QLabel, "label_version"))
    , m_update(named(new QPushButton, "tab_update"))
    , m_install(named(new QPushButton, "tab_install"))
{
    m_notAvailable->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    if (QLabel *web = ui::pictureLabel(picdir + QStringLiteral("web.png")))
        layout->addWidget(web);
    layout->addWidget(m_notAvailable);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_author);
    layout->addWidget(m_version);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_update);
    buttons->addStretch();
    buttons->addWidget(m_install);
    layout->addLayout(buttons);

    m_notAvailable->setVisible(!available);
    m_list->setEnabled(available);
    m_update->setEnabled(available);
    // Stays disabled until showSelected finds a real offer, even when the service is available.
    m_install->setEnabled(false);
    connect(m_list, &QListWidget::currentRowChanged, this, &DownloadPage::showSelected);
    connect(m_install, &QPushButton::clicked, this, &DownloadPage::installRequested);
}

void DownloadPage::setTexts(const QString &update, const QString &install,
                            const QString &notAvailable, const QString &labelAuthor,
                            const QString &labelVersion, const QString &placeholder)
{
    m_update->setText(update);
    m_install->setText(install);
    m_notAvailable->setText(notAvailable);
    m_labelAuthor = labelAuthor;
    m_labelVersion = labelVersion;
    m_placeholder = placeholder;
    // Rebuilds the list so that the placeholder and the author and version lines take the new
    // texts; the selection returns to the first row.
    showOffers();
}

void DownloadPage::refresh(QWidget *window, const Fetch &fetch)
{
    window->setEnabled(false);
    QString error;
    m_offers.clear();
    // The list is emptied before the call so old offers don't mix with new ones, and again on
    // failure because fetch may have added some before it gave up.
    if (!fetch(&m_offers, &error)) {
        m_offers.clear();
        ui::Prompt::information(window, error);
    }
    showOffers();
    // Enabling the window does not override a child's own disabled state, so the install button
    // remains off when there are no offers.
    window->setEnabled(true);
}

int DownloadPage::selectedOffer() const
{
    const int row = m_list->currentRow();
    // With no offers the placeholder sits at row 0, and 0 < 0 fails, giving -1. With three offers,
    // row 2 gives 2.
    return row >= 0 && row < m_offers.size() ? row : -1;
}

void DownloadPage::removeOffer(int index)
{
    if (index < 0 || index >= m_offers.size())
        return;
    m_offers.removeAt(index);
    showOffers();
}

void DownloadPage::showOffers()
{
    {
        // Blocks currentRowChanged while the list is half built; the explicit showSelected call
        // below then updates the details once, also when the row number is the same as before.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const Offer &offer : std::as_const(m_offers))
            m_list->addItem(offer.name);
        if (m_offers.isEmpty())
            m_list->addItem(m_placeholder);
        m_list->setCurrentRow(0);
    }
    showSelected();
}

void DownloadPage::showSelected()
{
    const int i = selectedOffer();
    m_install->setEnabled(i >= 0);
    m_author->setText(i >= 0 ? m_labelAuthor + QLatin1Char(' ') + m_offers.at(i).author
                             : QString());
    m_version->setText(i >= 0 ? m_labelVersion + QLatin1Char(' ') + m_offers.at(i).version
                              : QString());
}

} // namespace lrvzq
