#include "cli/CommandLine.h"

#include "crypto/CipherKey.h"
#include "platform/CodePage.h"
#include "platform/CoreDumps.h"
#include "platform/SystemSettings.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    lrvzq::disableCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    // The tool keys the cipher and reads 8-bit files like the programs installed beside it.
    const lrvzq::SystemSettings system
        = lrvzq::SystemSettings::load(QCoreApplication::applicationDirPath());
    lrvzq::setCipherKeyText(system.cipherKeyText);
    lrvzq::CodePage::setCurrent(system.codePage);
    return lrvzq::cli::runCommandLine(QCoreApplication::arguments());
}
