#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace lrvzq::test {

// A PDF the tests printed, read back with poppler's command-line tools.
struct PdfWord
{
    int page = 0; // from 0
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    QString text;
};

inline QString runPoppler(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One text per page, as pdftotext -layout lays it out; ligatures ("ﬁ") as their letters.
inline QStringList pdfPageTexts(const QString &path)
{
    QStringList pages
        = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"})
              .normalized(QString::NormalizationForm_KC)
              .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A field of pdfinfo ("Pages", "Title").
inline QString pdfInfo(const QString &path, const QString &field)
{
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(runPoppler(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// Every word with its position in points from the page's top left corner.
inline QList<PdfWord> pdfWords(const QString &path)
{
    const QString xml
        = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, "-"});
    const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" "
        "yMax=\"(-?[0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = -1;
    for (auto it = token.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

} // namespace lrvzq::test
