#include "cli/CliRegistry.h"

#include "startup/DirectorySet.h"
#include "crypto/CipherKey.h"
#include "platform/CodePage.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace lrvzq::cli {

std::vector<Command> &registry()
{
    static std::vector<Command> commands;
    return commands;
}

int usageError(const QString &message)
{
    std::fprintf(stderr, "lrvzq: %s\n", message.toLocal8Bit().constData());
    return ExitUsage;
}

void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

QString readFirstStdinLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

QString readAllStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

QString diaryWorkingDirectory(const Globals &globals, QString *error)
{
    if (!globals.workdir.isEmpty())
        return withSlash(globals.workdir);
    DirectorySet dirs;
    dirs.curdir = withSlash(QCoreApplication::applicationDirPath());
    return resolveWorkingDirectories(dirs, nullptr, error) ? dirs.workingdir : QString();
}

} // namespace lrvzq::cli

using namespace lrvzq::cli;

static void printUsage()
{
    std::vector<Command> commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command &a, const Command &b) { return a.group < b.group; });
    QString text = QStringLiteral("usage: lrvzq [--workdir DIR] GROUP ...\n");
    for (const Command &c : commands)
        text += QStringLiteral("  ") + c.usage + QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    QStringList args = app.arguments().mid(1);
    // The tool keys the cipher and reads 8-bit files like the programs installed beside it.
    const lrvzq::SystemSettings system = lrvzq::SystemSettings::load(QCoreApplication::applicationDirPath());
    lrvzq::setCipherKeyText(system.cipherKeyText);
    lrvzq::CodePage::setCurrent(system.codePage);

    Globals globals;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--workdir") && !args.isEmpty()) {
            globals.workdir = args.takeFirst();
        } else if (opt == QLatin1String("--help")) {
            printUsage();
            return ExitOk;
        } else {
            printUsage();
            return usageError(QStringLiteral("unknown option %1").arg(opt));
        }
    }
    if (args.isEmpty()) {
        printUsage();
        return ExitUsage;
    }
    const QString group = args.takeFirst();
    for (const Command &c : registry()) {
        if (c.group == group)
            return c.run(args, globals);
    }
    printUsage();
    return usageError(QStringLiteral("unknown command %1").arg(group));
}
