#include "app/DiaryParts.h"
#include "platform/CoreDumps.h"

#include <QApplication>

int main(int argc, char **argv)
{
    lrvzq::disableCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    // Lets the desktop match the windows to the installed desktop entry (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.lorvenda_zq.LorvendaZQ"));
    lrvzq::DiaryStartup startup(lrvzq::standardHooks());
    return startup.run(app.arguments().mid(1));
}
