// Listing all entries of the user, sorted by day.
#include "entries/EntryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace lrvzq {

namespace {

// The unbroken run diary0.zqd, diary1.zqd, ... among the file names of one folder.
int runLength(const QStringList &fileNames)
{
    const QSet<QString> names(fileNames.begin(), fileNames.end());
    int n = 0;
    while (names.contains(QStringLiteral("diary%1.zqd").arg(n)))
        ++n;
    return n;
}

} // namespace

void EntryStore::listAllEntries(QStringList *captions, diaryResults *results) const
{
    if (captions)
        captions->clear();
    diaryResults found;
    if (!m_user.userdir.isEmpty()) {
        const QDir userDir(m_user.userdir);
        const QStringList folders
            = userDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &folder : folders) {
            const QDate day = parseDayFolderName(folder);
            if (!day.isValid())
                continue;
            // Numbers count the unbroken run, so every listed entry is one that opens. No name
            // filter: Qt compiles one per folder, the dearest part of listing a long diary.
            const QStringList names
                = QDir(userDir.filePath(folder)).entryList(QDir::Files, QDir::Unsorted);
            const int count = runLength(names);
            for (int j = 0; j < count; ++j)
                found.append({entryCaption(day, j), day, j});
        }
    }
    if (captions) {
        diaryResults sorted = found;
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const diaryResult &a, const diaryResult &b) { return a.datum < b.datum; });
        for (const diaryResult &r : sorted)
            captions->append(r.caption);
    }
    if (results)
        *results = found;
}

diaryResults resultsInCaptionOrder(const QStringList &captions, const diaryResults &results)
{
    QHash<QString, qsizetype> firstIndex;
    for (qsizetype i = results.size() - 1; i >= 0; --i)
        firstIndex.insert(results[i].caption, i);
    diaryResults ordered;
    ordered.reserve(captions.size());
    for (const QString &c : captions) {
        const auto it = firstIndex.constFind(c);
        if (it != firstIndex.constEnd())
            ordered.append(results[*it]);
    }
    return ordered;
}

} // namespace lrvzq
