#pragma once

#include "entries/EntryInfo.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lrvzq {

// Facts about the current entry; a tool window beside the main window, not modal.
class TentryInfo1 : public QWidget
{
    Q_OBJECT
public:
    explicit TentryInfo1(QWidget *parent = nullptr);

    void showInfo(const diaryInfo &info);
    void loadLang();

    QLineEdit *versionField() const { return m_fields[0]; }
    QLineEdit *lastSavedField() const { return m_fields[1]; }
    QLineEdit *createdField() const { return m_fields[2]; }
    QLineEdit *commentField() const { return m_fields[3]; }

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_labels[4];
    QLineEdit *m_fields[4];
};

// Short date + " - " + short time, or the fallback for an unknown time.
QString entryTimeText(const QDateTime &when, const QString &fallback);

// About the program: version, web API version, links.
class Tabout : public QDialog
{
    Q_OBJECT
public:
    struct Links
    {
        QString website;
        QString licence;
        QString versionPage;
    };
    Tabout(QWidget *parent, const QString &curdir, const QString &versionText,
           const QString &apiVersionText, const Links &links);

    QPushButton *updatesLink() const { return m_updates; }

signals:
    // "Check for updates...": the main window starts the updater and closes.
    void updateRequested();

private:
    QPushButton *m_updates;
};

} // namespace lrvzq
