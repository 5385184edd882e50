#pragma once

#include <QCommandLineOption>
#include <QString>

namespace lrvzq::cli {

// The output files of the commands: new files of their owner only, never written through a link,
// an existing file replaced only with --force.
QCommandLineOption forceOption();
// Why OUT must not be written, or empty.
QString outputRefusal(const QString &outPath, bool force);

} // namespace lrvzq::cli
