// Renders the move wizard at its second step in English and German.
// Usage: lrvzq_move_wizard_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "workdir/ui/TmoveWorkingDir1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace lrvzq;

namespace {
// Runs several rounds of the event loop, because handling one batch of events, such as a show or a
// click, can post further layout and paint events.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Makes the parent folders first, since QFile creates the file but not the folders above it.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication is built, because its constructor takes Qt's own options such as
    // -platform out of argc and argv.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    ui::Prompt::setAutomatic(true);
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    const QString langDir = root + QStringLiteral("lang/");
    QDir().mkpath(langDir);
    for (const char *f : {"en_UK.xml", "de_DE.xml"})
        QFile::copy(data + QStringLiteral("lang/") + QLatin1String(f), langDir + QLatin1String(f));
    DirectorySet dirs;
    dirs.curdir = root + QStringLiteral("prog/");
    dirs.picdir = data + QStringLiteral("pics/");
    dirs.workingdir = root + QStringLiteral("Lorvenda ZQ/");
    QDir().mkpath(dirs.curdir);
    write(dirs.workingdir + QStringLiteral("lorvenda_zq.ini"), "[general]\n");
    // The two entries add up to 3200000 bytes, about 3.05 MB when divided by 1024 twice, so the
    // first step has two accounts and a size to show.
    write(dirs.workingdir + QStringLiteral("Emma/5.12.2013/diary0.zqd"), QByteArray(2400000, 'e'));
    write(dirs.workingdir + QStringLiteral("Max/1.2.2020/diary0.zqd"), QByteArray(800000, 'm'));
    // Language, messages and locale are set before the wizard is built, and each pass builds a new
    // wizard.
    for (const QString &code : {QStringLiteral("en_UK"), QStringLiteral("de_DE")}) {
        LangContext::configure(langDir, QString(), code);
        loadMessages();
        applyInterfaceLocale();
        TmoveWorkingDir1 wizard(dirs);
        wizard.show();
        settle();
        // One click leads from the first step to the second. The button is not clicked again, so
        // the path typed next is only shown and no move starts.
        wizard.rightButton->click();
        wizard.targetEdit->setText(QStringLiteral("/media/usb-stick/Diary/"));
        settle();
        const QString suffix
            = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
        wizard.grab().save(out + QStringLiteral("move_wizard_") + suffix + QStringLiteral(".png"));
    }
    return 0;
}
