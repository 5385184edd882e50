#pragma once

#include "app/DirectorySet.h"

#include <QMainWindow>

class QLabel;

namespace lrvzq {

// The diary's main window. It owns the run's directory set and the run flags that start-up and
// shutdown share.
class Tmain1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tmain1(QWidget *parent = nullptr);

    DirectorySet dirs;

    // Run flags
    bool termIm = false;                // end the program at once
    bool finishedCurrentAction = false; // false while a long action runs
    bool lang_dev_mode = false;
    bool showUpdateLabel = false;
    QString defaultLangCode;

    void setVersionCaption(const QString &versionText);
    void showUpdateIndicator();
    // Loads every interface text of the window in the current language.
    virtual void loadLang();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_updateIndicator = nullptr;
};

} // namespace lrvzq
