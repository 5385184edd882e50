// lrvzq_importer: imports the day archives of Lorvenda Legacy. The diary starts it with the user
// name as its argument and the password as the first line of standard input (never on the command
// line, where every process could read it); "-lang_dev_mode", "-GER" and "-ENG" work as in the
// diary.
#include "importer/ui/StdinPassword.h"
#include "importer/ui/Tmain1.h"
#include "platform/CoreDumps.h"
#include "platform/NamedMutex.h"
#include "startup/ui/CompanionStartup.h"

#include <QApplication>

using namespace lrvzq;

int main(int argc, char **argv)
{
    disableCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    const NamedMutex mutex(QStringLiteral("LRVZQimporter1MUTEX"));
    DirectorySet dirs;
    const QStringList arguments = app.arguments().mid(1);
    if (!startCompanion(arguments, &dirs))
        return 1;
    QStringList words;
    for (const QString &a : arguments) {
        if (!a.startsWith(QLatin1Char('-')))
            words.append(a);
    }
    legacy::Tmain1 window(dirs);
    if (words.size() == 1)
        window.applyCredentials(words.first(), legacy::readPasswordFromStdin());
    window.show();
    return app.exec();
}
