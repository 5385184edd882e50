#pragma once

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"

#include <QTextEdit>
#include <QWidget>

namespace lrvzq::test {

// The window side of the diary as a part sees it, doing nothing: a part's test overrides what the
// part under test uses and watches it.
class TestHost : public DiaryHost
{
public:
    DiaryDocument doc;
    QWidget window;

    DiaryDocument &document() override { return doc; }
    QWidget *hostWindow() override { return &window; }
    void setSidePage(SidePage, QWidget *) override {}
    void addRibbonAction(const QString &, const QString &, const QString &, QAction *) override {}
    void addRibbonWidget(const QString &, const QString &, const QString &, QWidget *) override {}
    void setSideNote(QWidget *) override {}
    void setRibbonPageContent(const QString &, QWidget *) override {}
    void addApplicationMenuAction(QAction *) override {}
    void addQuickAccessAction(QAction *) override {}
    void addClosingStep(int, std::function<void()>) override {}
    void setCommandHandler(const QString &, std::function<void()>) override {}
    void showStatus(const QString &, int) override {}
    bool storeCurrentEntryAsking() override { return false; }
    bool openEntryAsking(const QDate &, int) override { return false; }
    QByteArray currentEntryRtf() override { return {}; }
    QString currentTitle() override { return {}; }
    QTextEdit *editor() const override { return nullptr; }
    int openSettings(int) override { return 0; }
};

} // namespace lrvzq::test
