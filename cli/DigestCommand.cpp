/*
 * Prints one digest of one file, chosen by a word on the command line. A table pairs each word
 * with the function that computes it; run() looks the word up, calls the function with the path
 * and prints the text it returns. An empty text stands for failure throughout. The words are also
 * spelled out in subCommands() and in the usage text, so a new digest must be entered in all three
 * places.
 */
#include "cli/DigestCommand.h"

#include "crypto/Digests.h"
#include "lang/Translate.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace lrvzq::cli {

namespace {

using DigestFn = QString (*)(const QString &);

struct DigestKind
{
    QString name;
    DigestFn fn;
};

// The table is built on the first call and not at program start, so it does not depend on the
// order in which static objects are initialised.
const QList<DigestKind> &kinds()
{
    static const QList<DigestKind> list = {{QStringLiteral("sha1"), &sha1OfFile},
                                           {QStringLiteral("md5"), &md5OfFile},
                                           {QStringLiteral("md5hex"), &fileMD5Hex},
                                           {QStringLiteral("sha512hex"), &fileSHA512Hex}};
    return list;
}

} // namespace

// The description is translated while the command is constructed, so the language has to be chosen
// before that.
DigestCommand::DigestCommand(const CliIo &io)
    : Command(QStringLiteral("digest"),
              translate(QStringLiteral("cli"), QStringLiteral("digest_description"),
                        QStringLiteral("Prints a digest of a file.")),
              io)
{
}

QList<Command::SubCommand> DigestCommand::subCommands() const
{
    const QString file = QStringLiteral("FILE");
    return {{QStringLiteral("sha1"), file,
             translate(QStringLiteral("cli"), QStringLiteral("digest_sha1"),
                       QStringLiteral("SHA-1 as an information file stores it"))},
            {QStringLiteral("md5"), file,
             translate(QStringLiteral("cli"), QStringLiteral("digest_md5"),
                       QStringLiteral("MD5 as an information file stores it"))},
            {QStringLiteral("md5hex"), file,
             translate(QStringLiteral("cli"), QStringLiteral("digest_md5hex"),
                       QStringLiteral("MD5 in hexadecimal"))},
            {QStringLiteral("sha512hex"), file,
             translate(QStringLiteral("cli"), QStringLiteral("digest_sha512hex"),
                       QStringLiteral("SHA-512 in hexadecimal"))}};
}

int DigestCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    // Exactly two words are accepted, the kind and the path. An unknown kind runs through the loop
    // without a match and reaches the usage text.
    if (args.size() == 2) {
        for (const DigestKind &kind : kinds()) {
            if (args.at(0) != kind.name)
                continue;
            const QString path = args.at(1);
            // Only a regular file, or a link to one, is passed on; a directory gives the empty
            // text and is reported as unreadable.
            const QString text = QFileInfo(path).isFile() ? kind.fn(path) : QString();
            if (text.isEmpty())
                return usageError(QStringLiteral("cannot read %1").arg(path));
            printOut(text + QLatin1Char('\n'));
            return ExitOk;
        }
    }
    return usageError(QStringLiteral("usage: lrvzq digest sha1|md5|md5hex|sha512hex FILE"));
}

} // namespace lrvzq::cli
