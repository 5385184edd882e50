#pragma once

class QIODevice;
class QString;

namespace lrvzq::cli {

// Where a command reads its standard input and writes its output and messages. The program uses
// the process streams; tests pass buffers and run commands in process.
struct CliIo
{
    QIODevice *in = nullptr;
    QIODevice *out = nullptr;
    QIODevice *err = nullptr;
    // Progress lines are only for a person watching a terminal, never for a script's log.
    bool errIsTerminal = false;

    // Standard input, output and error of the process, opened once and unbuffered on output so
    // that messages and results keep their order.
    static CliIo standard();
};

// Writes text as UTF-8 without adding a line break; nothing when device is null.
void writeText(QIODevice *device, const QString &text);

// The next line of io.in without its line break. When io.in is a terminal, prompt goes to io.err
// first and what is typed is not shown; from a pipe or a file the line is read as it is.
QString readSecretLine(const CliIo &io, const QString &prompt);

} // namespace lrvzq::cli
