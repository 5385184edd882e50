// lrvzq user list / lrvzq user add NAME: the accounts of a working directory.
#include "cli/CliRegistry.h"

#include "crypto/CipherKey.h"
#include "accounts/AccountCreation.h"
#include "accounts/AccountNames.h"
#include "accounts/AccountValidation.h"
#include "startup/DirectorySet.h"
#include "startup/Startup.h"
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

using namespace lrvzq::cli;

int listUsers(const QString &workingdir)
{
    QStringList names;
    for (const QString &name : lrvzq::listUserNames(workingdir)) {
        if (lrvzq::isDirectAccountName(name))
            names.append(name);
    }
    // Sorted by code unit, independent of the locale, so capitals come before small letters.
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        printOut(name + QLatin1Char('\n'));
    return ExitOk;
}

int addUser(const QString &workingdir, const QString &name)
{
    // Read before the name is validated, because the rules judge name and password in one call.
    const QString password = readFirstStdinLine();
    QString reasons;
    // The one line read serves as password and as its repetition. The reasons come as tab-indented
    // lines and are joined with spaces to fit one message; lines without a visible character are
    // dropped.
    if (!lrvzq::validateNewAccount(workingdir, name, password, password, &reasons)) {
        const QString oneLine = reasons.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                    .replaceInStrings(QStringLiteral("\t"), QString())
                                    .filter(QRegularExpression(QStringLiteral("\\S")))
                                    .join(QLatin1Char(' '));
        return usageError(QStringLiteral("user account %1 refused: %2").arg(name, oneLine));
    }
    lrvzq::NewAccount account;
    account.name = name;
    account.password = password;
    QString error;
    if (lrvzq::createAccount(workingdir, account, &error) != lrvzq::AccountCreated) {
        // stderr takes bytes here, so both texts are converted to the local 8-bit encoding. The
        // temporary arrays behind constData() live until the call has ended.
        std::fprintf(stderr, "lrvzq: user account %s could not be created: %s\n",
                     name.toLocal8Bit().constData(), error.toLocal8Bit().constData());
        return ExitFailed;
    }
    printOut(QStringLiteral("created %1\n").arg(name));
    return ExitOk;
}

// An empty working directory means that it could not be determined, and error then holds the
// reason. This is settled before the verb is looked at.
int runUser(const QStringList &args, const Globals &globals)
{
    QString error;
    const QString workingdir = diaryWorkingDirectory(globals, &error);
    if (workingdir.isEmpty())
        return usageError(error);
    if (args.size() == 1 && args.first() == QLatin1String("list"))
        return listUsers(workingdir);
    if (args.size() == 2 && args.first() == QLatin1String("add"))
        return addUser(workingdir, args.at(1));
    return usageError(QStringLiteral("usage: lrvzq user list | lrvzq user add NAME (password on stdin)"));
}

// A namespace-scope object, so it is constructed during static initialisation, without a call from
// elsewhere in this file. It is the only place here that refers to runUser.
const Registration reg{"user", "user list | user add NAME   (password: first line of stdin)", &runUser};

} // namespace
