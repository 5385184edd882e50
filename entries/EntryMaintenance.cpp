// Rewriting every entry's information file after an account change, and the clean-up at login.
#include "entries/EntryStore.h"

#include "crypto/Digests.h"
#include "accounts/AccountStore.h"
#include "entries/EntryFileOps.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace lrvzq {

namespace {

// Reads, changes and atomically replaces one information file, only when the user owns it.
// Returns false only for a file that could not be rewritten.
bool updateOwnedInfo(const QString &path, const QString &section, const QString &owner,
                     const QList<QPair<QString, QString>> &values, QString *error)
{
    QByteArray encrypted;
    if (!entryfs::readWholeFile(path, &encrypted, error))
        return false;
    QStringList lines = IniFile::splitLines(CodePage::decode(entryfs::decryptBytes(encrypted)));
    bool found = false;
    const QString usrname = IniFile::lookup(lines, section, QStringLiteral("usrname"), &found);
    if (!found || usrname != owner)
        return true; // another user's entry (or one without an owner) stays as it is
    for (const auto &[key, value] : values)
        IniFile::setValue(lines, section, key, value);
    const QByteArray out = entryfs::encryptBytes(CodePage::encode(IniFile::join(lines)));
    const QString tmp = path + QLatin1String(".tmp");
    QString ignored;
    if (!entryfs::writeFileDurably(tmp, out, error) || !entryfs::renameReplacing(tmp, path, error)) {
        (void)entryfs::removeFile(tmp, &ignored);
        return false;
    }
    return true;
}

} // namespace

bool EntryStore::updateOwnInfoFiles(const QList<QPair<QString, QString>> &values,
                                    const Progress &progress, QString *error) const
{
    diaryResults all;
    listAllEntries(nullptr, &all);
    QStringList failures;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (progress)
            progress(int(i + 1), int(all.size()));
        const QString path = infoPath(all[i].datum, all[i].entry);
        if (!QFileInfo(path).isFile())
            continue;
        QString reason;
        if (!updateOwnedInfo(path, dayFolderName(all[i].datum), m_user.username, values, &reason))
            failures.append(reason);
    }
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}

bool EntryStore::updatePasswordInAllEntries(const QString &newPassword, const Progress &progress,
                                            QString *error) const
{
    return updateOwnInfoFiles({{QStringLiteral("usrpw"), newPassword}}, progress, error);
}

bool EntryStore::updateQuestionInAllEntries(const QString &question, const QString &answer,
                                            const Progress &progress, QString *error) const
{
    return updateOwnInfoFiles({{QStringLiteral("quest"), question}, {QStringLiteral("answer"), answer}},
                              progress, error);
}

// --- clean-up after a crash ---

namespace {

struct InfoDigests
{
    QString sha1, md5;
};

InfoDigests digestsOf(const QString &infoFile, const QString &section)
{
    QByteArray encrypted;
    QString ignored;
    if (!entryfs::readWholeFile(infoFile, &encrypted, &ignored))
        return {};
    const EntryInfo info = parseEntryInfo(CodePage::decode(entryfs::decryptBytes(encrypted)), section);
    return {info.sha1, info.md5};
}

bool matchesBody(const InfoDigests &d, const QString &bodyFile)
{
    return !d.sha1.isEmpty() && d.sha1 == sha1OfFile(bodyFile) && d.md5 == md5OfFile(bodyFile);
}

// A save interrupted between its two renames: the waiting information file belongs to the new body.
int finishInterruptedSaves(const QDir &day, const QString &section, QStringList *report)
{
    int handled = 0;
    static const QRegularExpression waiting(QStringLiteral("^diary(\\d+)\\.info\\.tmp$"));
    for (const QString &name : day.entryList({QStringLiteral("diary*.info.tmp")}, QDir::Files)) {
        const auto m = waiting.match(name);
        if (!m.hasMatch())
            continue;
        const QString stem = day.filePath(QStringLiteral("diary") + m.captured(1));
        const QString body = stem + QLatin1String(".zqd");
        QString ignored;
        if (matchesBody(digestsOf(day.filePath(name), section), body)
            && !matchesBody(digestsOf(stem + QLatin1String(".info"), section), body)
            && entryfs::renameReplacing(day.filePath(name), stem + QLatin1String(".info"), &ignored)) {
            report->append(QStringLiteral("completed the interrupted save of %1").arg(stem));
            ++handled;
        }
    }
    return handled;
}

// A previous body kept while a save completed; put back only when it is the one that still fits.
int restoreOrDropBackups(const QDir &day, const QString &section, QStringList *report)
{
    int handled = 0;
    for (const QString &name : day.entryList({QStringLiteral("diary*.zqd.bak")}, QDir::Files)) {
        const QString backup = day.filePath(name);
        const QString body = backup.chopped(4);
        const InfoDigests d = digestsOf(body.chopped(4) + QLatin1String(".info"), section);
        QString ignored;
        if (!matchesBody(d, body) && matchesBody(d, backup)
            && entryfs::renameReplacing(backup, body, &ignored)) {
            report->append(QStringLiteral("restored the previous body of %1").arg(body));
        } else if (entryfs::removeFile(backup, &ignored)) {
            report->append(QStringLiteral("removed %1").arg(backup));
        }
        ++handled;
    }
    return handled;
}

QString numberedName(int n, const char *suffix)
{
    return QStringLiteral("diary%1%2").arg(n).arg(QLatin1String(suffix));
}

QList<int> numbersOf(const QDir &day, const QString &pattern, const QRegularExpression &re)
{
    QList<int> numbers;
    for (const QString &name : day.entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto m = re.match(name);
        if (m.hasMatch())
            numbers.append(m.captured(1).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Entry n was only partly set aside (its body still counts): the delete never happened.
void putBackSetAside(const QDir &day, int n, QStringList *report)
{
    QString ignored;
    for (const char *suffix : {".info", ""}) {
        const QString aside = day.filePath(numberedName(n, suffix) + QLatin1String(".del"));
        if (QFileInfo::exists(aside)
            && entryfs::renameNoReplace(aside, day.filePath(numberedName(n, suffix)), &ignored))
            report->append(QStringLiteral("put back %1").arg(aside));
    }
}

// Moves the entries above a missing number down, so no entry stays hidden behind the gap.
void closeGaps(const QDir &day, QStringList *report)
{
    static const QRegularExpression bodyName(QStringLiteral("^diary(\\d+)\\.zqd$"));
    const QList<int> numbers = numbersOf(day, QStringLiteral("diary*.zqd"), bodyName);
    QString ignored;
    for (int target = 0; target < numbers.size(); ++target) {
        const int from = numbers[target];
        if (from == target)
            continue;
        // Information file first, body last, as the delete itself moves them.
        for (const char *suffix : {".info", "", ".zqd"}) {
            const QString a = day.filePath(numberedName(from, suffix));
            if (QFileInfo::exists(a))
                (void)entryfs::renameNoReplace(a, day.filePath(numberedName(target, suffix)), &ignored);
        }
        report->append(QStringLiteral("renumbered entry %1 to %2 in %3").arg(from).arg(target).arg(day.path()));
    }
}

// What an interrupted delete left: entries whose body was set aside are gone, so the later ones move
// down; entries only partly set aside come back. Then the set-aside files are removed.
int finishInterruptedDeletes(const QDir &day, QStringList *report)
{
    static const QRegularExpression asideName(QStringLiteral("^diary(\\d+)(\\.info|\\.zqd)?\\.del$"));
    const QList<int> aside = numbersOf(day, QStringLiteral("diary*.del"), asideName);
    if (aside.isEmpty())
        return 0;
    bool bodyRemoved = false;
    for (int n : aside) {
        if (QFileInfo::exists(day.filePath(numberedName(n, ".zqd.del"))))
            bodyRemoved = true;
        else
            putBackSetAside(day, n, report);
    }
    if (bodyRemoved)
        closeGaps(day, report);
    int handled = 0;
    QString ignored;
    for (const QString &name : day.entryList({QStringLiteral("diary*.del")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = day.filePath(name);
        const bool ok = QFileInfo(path).isDir() ? entryfs::removeTree(path, &ignored)
                                                : entryfs::removeFile(path, &ignored);
        if (ok) {
            report->append(QStringLiteral("removed %1").arg(path));
            ++handled;
        }
    }
    return handled;
}

int removeStaleTemporaries(const QDir &day, QStringList *report)
{
    int handled = 0;
    for (const QString &name : day.entryList({QStringLiteral("diary*.tmp")}, QDir::Files)) {
        QString ignored;
        if (entryfs::removeFile(day.filePath(name), &ignored)) {
            report->append(QStringLiteral("removed %1").arg(day.filePath(name)));
            ++handled;
        }
    }
    return handled;
}

} // namespace

int EntryStore::cleanUpAfterCrash(QString *report) const
{
    QStringList lines;
    int handled = 0;
    if (!m_user.userdir.isEmpty()) {
        const QDir userDir(m_user.userdir);
        for (const QString &folder : userDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!parseDayFolderName(folder).isValid())
                continue;
            const QDir day(userDir.filePath(folder));
            handled += finishInterruptedSaves(day, folder, &lines);
            handled += restoreOrDropBackups(day, folder, &lines);
            handled += removeStaleTemporaries(day, &lines);
            handled += finishInterruptedDeletes(day, &lines);
        }
    }
    if (report)
        *report = lines.join(QLatin1Char('\n'));
    return handled;
}

// --- account maintenance hook ---

void installEntryBulkUpdater()
{
    setEntryBulkUpdater([](const LoggedInUser &oldUser, const LoggedInUser &newUser, QString *error) {
        const EntryStore store(newUser);
        bool ok = true;
        QString reason;
        if (newUser.userpw != oldUser.userpw)
            ok = store.updatePasswordInAllEntries(newUser.userpw, {}, &reason) && ok;
        if (newUser.quest != oldUser.quest || newUser.answer != oldUser.answer) {
            QString more;
            ok = store.updateQuestionInAllEntries(newUser.quest, newUser.answer, {}, &more) && ok;
            reason += more;
        }
        if (error)
            *error = reason;
        return ok;
    });
}

} // namespace lrvzq
