#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace lrvzq {

// The download page of the language and dictionary managers: what the web service offers, the
// author and version of the selected entry, a button that asks the service again and one that
// installs. Without a service it only says that downloading is not available.
class DownloadPage : public QWidget
{
    Q_OBJECT
public:
    struct Offer
    {
        QString name;
        QString author;
        QString version;
    };
    // Fills the offers, or returns false with the user's message.
    using Fetch = std::function<bool(QList<Offer> *offers, QString *error)>;

    DownloadPage(const QString &picdir, bool available, QWidget *parent = nullptr);

    // The texts of the current language; placeholder is the one line shown when nothing is
    // offered.
    void setTexts(const QString &update, const QString &install, const QString &notAvailable,
                  const QString &labelAuthor, const QString &labelVersion,
                  const QString &placeholder);

    // Runs fetch with window disabled, so nothing in it starts again while the request handles
    // events. On failure the message is shown and only the placeholder is left.
    void refresh(QWidget *window, const Fetch &fetch);
    // The index of the selected offer; -1 when none (or the placeholder) is selected.
    int selectedOffer() const;
    void removeOffer(int index);

    QListWidget *list() const { return m_list; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *installButton() const { return m_install; }
    QLabel *authorLabel() const { return m_author; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *notAvailableLabel() const { return m_notAvailable; }

signals:
    void installRequested();

private:
    void showOffers();
    void showSelected();

    QList<Offer> m_offers;
    QString m_labelAuthor, m_labelVersion, m_placeholder;
    QLabel *m_notAvailable;
    QListWidget *m_list;
    QLabel *m_author;
    QLabel *m_version;
    QPushButton *m_update;
    QPushButton *m_install;
};

} // namespace lrvzq
