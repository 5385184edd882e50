#pragma once

#include "accounts/AccountCreation.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

// What the screenshot renderers share: the DATA_DIR and OUT_DIR arguments, copies of the shipped
// language files (the programs add keys to them in language development mode) and a working
// directory with the account "Emma" (password "secret", the fox avatar). Message boxes answer
// themselves.
struct ScreenshotSetup
{
    QString data;       // the shipped data folder, ends in "/"
    QString out;        // where the pictures go, ends in "/"
    QString workingdir; // ends in "/"
    QString langDir;    // ends in "/"
    QTemporaryDir tmp;

    // False (after the usage text) when an argument is missing or the account cannot be created.
    bool prepare(int argc, char **argv, const char *program, bool withQuestion = false)
    {
        if (argc < 3) {
            std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", program);
            return false;
        }
        lrvzq::ui::Prompt::setAutomatic(true);
        data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
        out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
        QDir().mkpath(out);
        workingdir = tmp.path() + QStringLiteral("/work/");
        langDir = tmp.path() + QStringLiteral("/lang/");
        QDir().mkpath(langDir);
        for (const char *f : {"en_UK.xml", "de_DE.xml"})
            QFile::copy(data + QStringLiteral("lang/") + QLatin1String(f),
                        langDir + QLatin1String(f));
        lrvzq::NewAccount account;
        account.name = QStringLiteral("Emma");
        account.password = QStringLiteral("secret");
        account.avatarPath = data + QStringLiteral("pics/avatars/fox.png");
        account.withQuestion = withQuestion;
        account.question = QStringLiteral("?");
        account.answer = QStringLiteral("!");
        return lrvzq::createAccount(workingdir, account) == lrvzq::CreateAccountResult::Created;
    }
};
