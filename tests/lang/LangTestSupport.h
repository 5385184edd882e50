#pragma once

#include "tests/support/TempWorkdir.h"

#include "lang/LangContext.h"

#include <QDir>
#include <QFile>

namespace lrvzq::test {

// A working directory with a languages folder and a user folder, and the language state pointed
// at them; the state is reset on both ends so tests never see each other's cached files.
class LangFixture
{
public:
    LangFixture()
    {
        LangContext::reset();
        langDir = work.mkdir(QStringLiteral("lang/"));
        userDir = work.mkdir(QStringLiteral("work/alice/"));
        LangContext::configure(langDir, userDir);
    }
    ~LangFixture() { LangContext::reset(); }

    QString writeLang(const QString &code, const QByteArray &xml) const
    {
        return work.writeFile(QStringLiteral("lang/") + code + QStringLiteral(".xml"), xml);
    }
    // Copies the shipped language folder (files, flags, help) into the languages folder.
    void copyShipped() const
    {
        const QString from = QStringLiteral(LRVZQ_DATA_DIR "lang/");
        copyTree(from, langDir);
    }
    static void copyTree(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        for (const QFileInfo &fi :
             QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyTree(fi.filePath() + QLatin1Char('/'), to + fi.fileName() + QLatin1Char('/'));
            else
                QFile::copy(fi.filePath(), to + fi.fileName());
        }
    }

    TempWorkdir work;
    QString langDir;
    QString userDir;
};

} // namespace lrvzq::test
