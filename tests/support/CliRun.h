#pragma once

#include "cli/CommandLine.h"

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lrvzq::test {

// What a run of the lrvzq tool (or another program) gave back.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The lrvzq tool in process: args follow the program name, input is its standard input.
inline CliRun runLrvzqInProcess(const QStringList &args, const QByteArray &input = {})
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code
        = cli::runCommandLine(QStringList{QStringLiteral("lrvzq")} + args, {&in, &out, &err});
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

// A program run as a user would run it, input on its standard input; waits up to 30 s.
inline CliRun runProgram(const QString &program, const QStringList &args,
                         const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace lrvzq::test
