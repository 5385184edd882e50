// What we write opens in LibreOffice with the same text (only where LibreOffice is installed).
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include "QtPrinters.h"
#include "TempWorkdir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>

using namespace lrvzq;

TEST(LibreOffice, ReadsTheTextWeWrite)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    test::TempWorkdir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QString::fromUtf8("Größe – 日記"));
    c.insertBlock();
    c.insertText(QStringLiteral("item"));
    RichText::setListFormat(c, RichText::ListType::Arabic, 5);
    const QString rtf = dir.writeFile(QStringLiteral("doc.rtf"), RichText::saveBytes(doc));
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir.path(), rtf});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString text = QString::fromUtf8(test::TempWorkdir::readFile(dir.path() + QStringLiteral("doc.txt")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Größe – 日記")));
    EXPECT_TRUE(text.contains(QStringLiteral("5.")));
    EXPECT_TRUE(text.contains(QStringLiteral("item")));
}
