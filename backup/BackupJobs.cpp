/*
 * Keeps a user's backup jobs in one XML file and holds the rules a job must meet. The calls that
 * reach the file load it anew; those that change it edit the libxml2 tree and write the whole
 * document back, so nothing is cached and unknown elements survive an update. A job is found by
 * the exact text of its name. The later functions work on plain values: they derive the archive's
 * name, decide when a job is due, and refuse a name or folder by returning the message to show, or
 * an empty string for no objection.
 */
#include "backup/BackupJobs.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/IniFile.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace lrvzq {

namespace {

// Used for new documents only; loading accepts a root element of any name.
constexpr char kRoot[] = "lorvenda_zq_backup_jobs";
// A job list is a few hundred bytes per job; anything far larger is not one.
constexpr qint64 kMaxJobsFileBytes = 16 * 1024 * 1024;
const QString kMain = QStringLiteral("backup_main");

struct DocDeleter
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

QString textOf(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

const xmlChar *xml(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

bool isElement(xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE
           && textOf(node->name).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

xmlNode *child(xmlNode *parent, const char *name)
{
    for (xmlNode *n = parent->children; n; n = n->next)
        if (isElement(n, name))
            return n;
    return nullptr;
}

// A missing child and an empty one both give an empty string; present tells them apart.
// xmlNodeGetContent returns a copy that has to be freed here.
QString childText(xmlNode *job, const char *name, bool *present = nullptr)
{
    xmlNode *n = child(job, name);
    if (present)
        *present = n != nullptr;
    if (!n)
        return {};
    xmlChar *content = xmlNodeGetContent(n);
    const QString text = textOf(content);
    xmlFree(content);
    return text;
}

// Loads the file; a missing one gives no document and *exists false. A file that is there but does
// not parse gives no document and an error.
Doc loadJobs(const QString &userDir, bool *exists, QString *error)
{
    const QString path = backupjobs::jobsFilePath(userDir);
    QFile f(path);
    *exists = QFileInfo(path).isFile();
    if (!*exists)
        return nullptr;
    if (f.size() > kMaxJobsFileBytes || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                  f.isOpen() ? QStringLiteral("file too large")
                                                             : f.errorString());
        return nullptr;
    }
    const QByteArray data = f.read(kMaxJobsFileBytes + 1);
    // XML_PARSE_NONET keeps the parser off the network. XML_PARSE_NOBLANKS drops the old
    // indentation, so that saveJobs can indent the tree afresh.
    Doc doc(xmlReadMemory(data.constData(), int(data.size()), nullptr, "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR
                              | XML_PARSE_NOWARNING));
    if ((!doc || !xmlDocGetRootElement(doc.get())) && error)
        *error = QStringLiteral("%1: not an XML document").arg(QDir::toNativeSeparators(path));
    // Callers use the root element without testing it, so a document without one must not get out.
    if (doc && !xmlDocGetRootElement(doc.get()))
        doc.reset();
    return doc;
}

Doc newJobsDocument()
{
    Doc doc(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
    doc->standalone = 1;
    xmlNode *root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar *>(kRoot));
    xmlDocSetRootElement(doc.get(), root);
    return doc;
}

bool saveJobs(const QString &userDir, xmlDoc *doc, QString *error)
{
    xmlChar *buf = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &buf, &size, "UTF-8", 1);
    const QByteArray bytes(reinterpret_cast<const char *>(buf), size);
    xmlFree(buf);
    return writePrivateFile(
        backupjobs::jobsFilePath(userDir), true,
        [&bytes](QFileDevice &out, QString *e) { return writeAll(out, bytes, e); }, error);
}

// Job elements with a name child, in file order.
QList<xmlNode *> namedJobs(xmlDoc *doc)
{
    // The pointers belong to doc and are valid only as long as it lives.
    QList<xmlNode *> jobs;
    for (xmlNode *n = xmlDocGetRootElement(doc)->children; n; n = n->next)
        if (isElement(n, "job") && child(n, "name"))
            jobs.append(n);
    return jobs;
}

// Upper and lower case must match, and the first job wins when a name occurs twice.
xmlNode *findJob(xmlDoc *doc, const QString &name)
{
    for (xmlNode *job : namedJobs(doc))
        if (childText(job, "name") == name)
            return job;
    return nullptr;
}

void setChild(xmlNode *job, const char *name, const QString &value)
{
    xmlNode *n = child(job, name);
    const QByteArray text = value.toUtf8();
    // Both calls below read their content as XML text, so an unescaped "&" in a value like "A & B"
    // would be taken as the start of an entity.
    xmlChar *escaped = xmlEncodeSpecialChars(nullptr, xml(text));
    if (n)
        xmlNodeSetContent(n, escaped);
    else
        xmlNewChild(job, nullptr, reinterpret_cast<const xmlChar *>(name), escaped);
    xmlFree(escaped);
}

QString dateText(const QDateTime &when)
{
    return DateText::shortDate(when.date());
}

// Updates the known children in place and adds missing ones. lastBackup is passed separately
// because addBackupJob stores the never marker whatever info holds.
void writeJob(xmlNode *job, const JobInfo &info, const QDateTime &lastBackup)
{
    setChild(job, "name", info.name);
    setChild(job, "mode", QString::number(info.mode));
    setChild(job, "days", QString::number(info.days));
    setChild(job, "targetdir", info.targetDir);
    setChild(job, "entriestosave", QString::number(info.entriesToSave));
    setChild(job, "year", QString::number(info.year));
    // Only the date is stored, so a backup made at 18:00 reads back as 00:00 of the same day.
    setChild(job, "lastbackup", dateText(lastBackup));
}

// *ok is cleared on failure but not set on success, so one flag can collect several calls. " 7 "
// gives 7; "7 days" and an empty text give def and clear the flag.
int strictInt(const QString &text, int def, bool *ok)
{
    bool converted = false;
    const int v = text.trimmed().toInt(&converted, 10);
    if (!converted)
        *ok = false;
    return converted ? v : def;
}

// Older files wrote the short date with a two-digit year, so the marker may read as 1999.
QDateTime readLastBackup(const QString &text, bool *ok)
{
    bool parsed = false;
    const QDate d = DateText::parseDate(text, &parsed);
    if (!parsed) {
        *ok = false;
        return JobInfo::neverBackedUp();
    }
    // 29 December 1999 is taken for the marker only if the text lacks "1999"; with the year
    // written in full it stays a real date.
    if (d <= JobInfo::neverBackedUp().date()
        || (d == QDate(1999, 12, 29) && !text.contains(QLatin1String("1999"))))
        return JobInfo::neverBackedUp();
    return QDateTime(d, QTime(0, 0));
}

} // namespace

QDateTime JobInfo::neverBackedUp()
{
    return QDateTime(QDate(1899, 12, 29), QTime(0, 0));
}

bool JobInfo::isNeverBackedUp() const
{
    return !lastBackup.isValid() || lastBackup.date() <= neverBackedUp().date();
}

void clearJobInfo(JobInfo &job)
{
    job = JobInfo();
}

namespace backupjobs {

QString jobsFilePath(const QString &userDir)
{
    return userDir + QLatin1String(FileName);
}

bool hasBackupJobs(const QString &userDir)
{
    bool exists = false;
    const Doc doc = loadJobs(userDir, &exists, nullptr);
    if (!doc)
        return false;
    // Any element below the root counts, even one without a name, so this can be true while
    // listBackupJobs returns nothing.
    for (xmlNode *n = xmlDocGetRootElement(doc.get())->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

bool addBackupJob(const QString &userDir, const JobInfo &job, QString *error)
{
    bool exists = false;
    Doc doc = loadJobs(userDir, &exists, error);
    // A file that exists but cannot be loaded must not be replaced by a fresh list, which would
    // lose its jobs.
    if (exists && !doc)
        return false;
    if (!doc)
        doc = newJobsDocument();
    xmlNode *node = xmlNewChild(xmlDocGetRootElement(doc.get()), nullptr,
                                reinterpret_cast<const xmlChar *>("job"), nullptr);
    writeJob(node, job, JobInfo::neverBackedUp());
    return saveJobs(userDir, doc.get(), error);
}

// job.name is the key, so a job cannot be renamed through this call. An unknown name changes no
// job, yet the file is still saved and the result is that of the save. A missing file gives false
// without an error text.
bool updateBackupJob(const QString &userDir, const JobInfo &job, QString *error)
{
    bool exists = false;
    Doc doc = loadJobs(userDir, &exists, error);
    if (!doc)
        return false;
    if (xmlNode *node = findJob(doc.get(), job.name))
        writeJob(node, job, job.lastBackup);
    return saveJobs(userDir, doc.get(), error);
}

bool deleteBackupJob(const QString &userDir, const JobInfo &job, QString *error)
{
    bool exists = false;
    Doc doc = loadJobs(userDir, &exists, error);
    if (!doc)
        return false;
    if (xmlNode *node = findJob(doc.get(), job.name)) {
        // xmlFreeNode does not detach the node, so without unlinking it first the tree would keep
        // a pointer to freed memory.
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
    return saveJobs(userDir, doc.get(), error);
}

// ok tells only whether the fields of a job that was found could be read; with no such job the
// result is a default JobInfo and ok is true. A missing number counts as unreadable, a missing
// lastbackup does not.
JobInfo readBackupJob(const QString &userDir, const QString &name, bool *ok)
{
    JobInfo job;
    bool readable = true;
    bool exists = false;
    const Doc doc = loadJobs(userDir, &exists, nullptr);
    xmlNode *node = doc ? findJob(doc.get(), name) : nullptr;
    if (node) {
        job.name = childText(node, "name");
        job.mode = strictInt(childText(node, "mode"), -1, &readable);
        job.days = strictInt(childText(node, "days"), -1, &readable);
        job.targetDir = childText(node, "targetdir");
        job.entriesToSave = strictInt(childText(node, "entriestosave"), -1, &readable);
        job.year = strictInt(childText(node, "year"), 0, &readable);
        bool present = false;
        const QString last = childText(node, "lastbackup", &present);
        if (present)
            job.lastBackup = readLastBackup(last, &readable);
    }
    if (ok)
        *ok = readable;
    return job;
}

QStringList listBackupJobs(const QString &userDir)
{
    QStringList names;
    bool exists = false;
    const Doc doc = loadJobs(userDir, &exists, nullptr);
    if (doc)
        for (xmlNode *job : namedJobs(doc.get()))
            names.append(childText(job, "name"));
    return names;
}

} // namespace backupjobs

// Characters are dropped, not replaced: "My job: 1/2" becomes "Myjob12".
QString backupArchiveBaseName(const QString &name)
{
    static const QString removed = QStringLiteral(" \"'*+/:;<=>?[\\]|");
    QString base;
    base.reserve(name.size());
    for (const QChar c : name)
        if (!removed.contains(c))
            base.append(c);
    return base;
}

QString backupArchiveFileName(const QString &name)
{
    QString base = backupArchiveBaseName(name);
    // The name is cut at its last dot: "notes.v1" and "notes.v2" both give "notes.zqb", and ".old"
    // leaves just ".zqb".
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    return base + QLatin1String(".zqb");
}

QString withFinalSeparator(const QString &targetDir)
{
    // An empty path stays empty, since adding a separator would turn it into the root folder.
    if (targetDir.isEmpty() || targetDir.endsWith(QLatin1Char('/')))
        return targetDir;
    return targetDir + QLatin1Char('/');
}

QString backupArchivePath(const JobInfo &job)
{
    return withFinalSeparator(job.targetDir) + backupArchiveFileName(job.name);
}

bool isJobDue(const JobInfo &job, const QDateTime &now)
{
    if (job.mode == 0)
        return true;
    if (job.mode != 1)
        return false;
    if (job.isNeverBackedUp())
        return true;
    // Days are counted as fractions: with days 7 and a last backup on the 1st at 00:00, the 7th at
    // 23:00 gives about 6.96 and is too early, while the 8th at 00:00 gives 7 and is due.
    const double elapsedDays = double(job.lastBackup.msecsTo(now)) / (24.0 * 3600 * 1000);
    return elapsedDays >= job.days;
}

QString refusedJobName(const QString &name, const QStringList &existingNames)
{
    if (name.trimmed().isEmpty() || backupArchiveFileName(name) == QLatin1String(".zqb"))
        return translate(kMain, QStringLiteral("msg_nameempty"),
                         QStringLiteral("Please enter a name for the backup."));
    if (existingNames.contains(name))
        return translate(kMain, QStringLiteral("msg_nametaken"),
                         QStringLiteral("There is already a backup job named \"%1\"."))
            .replace(QLatin1String("%1"), name);
    // Different names can lead to one file: "a:b" and "ab" both give "ab.zqb", and one job would
    // then overwrite the other's archive.
    const QString file = backupArchiveFileName(name);
    for (const QString &other : existingNames)
        if (backupArchiveFileName(other) == file)
            return translate(kMain, QStringLiteral("msg_nameclash"),
                             QStringLiteral("The backup job \"%1\" already writes the archive "
                                            "\"%2\". Please choose another name."))
                .replace(QLatin1String("%1"), other)
                .replace(QLatin1String("%2"), file);
    return {};
}

QString refusedTargetDir(const QString &targetDir, const QString &userDir)
{
    if (targetDir.trimmed().isEmpty())
        return msg(MSG_SELECTBACKUPTARGETDIR);
    const QString target = QDir::cleanPath(QFileInfo(targetDir).absoluteFilePath());
    const QString user = QDir::cleanPath(QFileInfo(userDir).absoluteFilePath());
    // Links are followed where the folders exist, so a link into the diary is caught too.
    const QString realTarget = QFileInfo(target).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; inside then answers false and
    // the cleaned paths alone decide.
    const QString realUser = QFileInfo(user).canonicalFilePath();
    const auto inside = [](const QString &t, const QString &u) {
        // The added separator keeps siblings apart: "/u/diary2" starts with "/u/diary" but does
        // not lie inside it.
        return !t.isEmpty() && !u.isEmpty() && (t == u || t.startsWith(u + QLatin1Char('/')));
    };
    if (inside(target, user) || inside(realTarget, realUser))
        return translate(kMain, QStringLiteral("msg_targetinsideuser"),
                         QStringLiteral("Backups cannot be stored inside your own diary folder. "
                                        "Please choose another folder."));
    return {};
}

QString formatFileSize(qint64 bytes)
{
    static const MessageId units[] = {MSG_SIZEKBYTE, MSG_SIZEMB, MSG_SIZEGB, MSG_SIZETB};
    QString text = msg(MSG_COMMENT_UNKNOWN);
    double value = double(bytes);
    // Each turn divides once more and overwrites text, so the last unit reached is shown. 1536
    // bytes become 1.5 in the first unit, and the next turn stops because 1.5 is not above 1024.
    // Up to 1024 bytes the first turn stops at once and the unknown text is returned.
    for (const MessageId unit : units) {
        if (value <= 1024)
            break;
        value /= 1024;
        QString number = QLocale().toString(value, 'f', 2);
        const QChar point = QLocale().decimalPoint().front();
        // Zeros are cut only while the decimal point is there, so "100.00" shrinks to "100." and
        // not to "1"; the bare point goes next.
        while (number.contains(point) && number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(1);
        text = number + QLatin1Char(' ') + msg(unit);
    }
    return text;
}

} // namespace lrvzq
