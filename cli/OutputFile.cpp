/*
 * Decides whether a path may be used for output, without writing anything itself. outputRefusal
 * returns an empty string for yes and otherwise the message to show.
 */
#include "cli/OutputFile.h"

#include "lang/Translate.h"

#include <QFileInfo>

namespace lrvzq::cli {

// The option name must stay the same as the one exportEntries asks the parser for.
QCommandLineOption forceOption()
{
    return {QStringLiteral("force"),
            translate(QStringLiteral("cli"), QStringLiteral("option_force"),
                      QStringLiteral("replace OUT when it is an existing file"))};
}

// A link could send the text anywhere, and an existing file is only replaced when asked for.
QString outputRefusal(const QString &outPath, bool force)
{
    const QFileInfo out(outPath);
    // This test comes first because exists() follows links: a link whose target is missing would
    // count as not existing and be accepted below.
    if (out.isSymLink())
        return translate(QStringLiteral("cli"), QStringLiteral("msg_outputlink"),
                         QStringLiteral("%1 is a link; nothing is written through a link"))
            .arg(outPath);
    if (!out.exists())
        return {};
    // Placed before the force test, so --force can replace a file but never a folder.
    if (!out.isFile())
        return translate(QStringLiteral("cli"), QStringLiteral("msg_outputnotfile"),
                         QStringLiteral("%1 exists and is not a file"))
            .arg(outPath);
    if (!force)
        return translate(QStringLiteral("cli"), QStringLiteral("msg_outputexists"),
                         QStringLiteral("%1 exists; --force replaces it"))
            .arg(outPath);
    return {};
}

} // namespace lrvzq::cli
