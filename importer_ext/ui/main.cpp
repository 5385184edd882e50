// lrvzq_importer_ext: the import wizard for "Digitales Tagebuch" exports. The diary starts it
// without arguments; "-lang_dev_mode", "-GER" and "-ENG" work as in the diary.
#include "importer_ext/ui/Tmain1.h"
#include "platform/CoreDumps.h"
#include "platform/NamedMutex.h"
#include "startup/ui/CompanionStartup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    lrvzq::disableCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    const lrvzq::NamedMutex mutex(QStringLiteral("LRVZQimporter2MUTEX"));
    lrvzq::DirectorySet dirs;
    if (!lrvzq::startCompanion(app.arguments().mid(1), &dirs))
        return 1;
    lrvzq::importext::Tmain1 wizard(dirs);
    wizard.show();
    return app.exec();
}
