#include "Tmain1.h"

#include "settings/Translate.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lrvzq {

Tmain1::Tmain1(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tmain1"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addStretch();
    setCentralWidget(central);

    m_updateIndicator = new QLabel(this);
    m_updateIndicator->setObjectName(QStringLiteral("updateIndicator1"));
    m_updateIndicator->setVisible(false);
    statusBar()->addPermanentWidget(m_updateIndicator);
    resize(1100, 720);
}

void Tmain1::setVersionCaption(const QString &versionText)
{
    setWindowTitle(QStringLiteral("Lorvenda ZQ - Version ") + versionText);
}

void Tmain1::showUpdateIndicator()
{
    m_updateIndicator->setText(translate("main", "label_updateavailable", "An update is available."));
    releaseLanguageFile();
    m_updateIndicator->setVisible(true);
}

void Tmain1::loadLang()
{
    if (m_updateIndicator->isVisible())
        m_updateIndicator->setText(translate("main", "label_updateavailable", "An update is available."));
    releaseLanguageFile();
}

void Tmain1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (termIm) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (lang_dev_mode)
        loadLang();
}

} // namespace lrvzq
