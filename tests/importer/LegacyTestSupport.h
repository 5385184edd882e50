#pragma once

#include "tests/importer_ext/DtbTestSupport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <zip.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <vector>

namespace lrvzq::test {

// One member of a day archive made for a test.
struct ZipMember
{
    QByteArray name; // raw, as stored in the table
    QByteArray bytes;
    bool encrypted = true;
    bool symlink = false; // stored as a Unix link whose target is bytes
};

// Writes a ZIP archive with the traditional PKWARE encryption under password (libzip).
inline void writeZip(const QString &path, const QByteArray &password,
                     const std::vector<ZipMember> &members)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const ZipMember &m : members) {
        zip_source_t *src
            = zip_source_buffer(zip, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
        ASSERT_NE(src, nullptr);
        const zip_int64_t index = zip_file_add(zip, m.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        if (m.encrypted) {
            ASSERT_EQ(zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE,
                                              password.constData()),
                      0)
                << zip_strerror(zip);
        }
        if (m.symlink) {
            ASSERT_EQ(zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                       zip_uint32_t(S_IFLNK | 0777) << 16),
                      0);
        }
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Every file below dir with the SHA-1 of its bytes, to see that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(
            path, QCryptographicHash::hash(TempWorkdir::readFile(path), QCryptographicHash::Sha1));
    }
    return files;
}

// A predecessor data folder beside the account "anna" (password "Geheim1"):
//   5.3.2009.lrv   main.lrv, adds.lrv naming two attachments
//   6.3.2009.lrv   main.lrv only
//   7.3.2009.lrv   encrypted with another password ("Alt-Pw")
//   holiday.lrv    a name that is not a date
//   notes.zip      an unrelated archive of the user
class LegacyFixture : public DtbFixture
{
protected:
    QString dataDir;

    void SetUp() override
    {
        DtbFixture::SetUp();
        dataDir = t.mkdir(QStringLiteral("legacy/"));
        t.writeFile(QStringLiteral("legacy/settings.ini"), "[main]\nlang=de\n");
        writeZip(dataDir + QStringLiteral("5.3.2009.lrv"), "Geheim1",
                 {{"main.lrv", mainText(5)},
                  {"adds.lrv", "Foto Köln.jpg\r\nliste.txt\r\n"},
                  {"Foto K\xc3\xb6ln.jpg", QByteArray(70000, 'j')},
                  {"liste.txt", "Milch\nBrot\n"},
                  {"unlisted.bin", "never extracted"}});
        writeZip(dataDir + QStringLiteral("6.3.2009.lrv"), "Geheim1", {{"main.lrv", mainText(6)}});
        writeZip(dataDir + QStringLiteral("7.3.2009.lrv"), "Alt-Pw", {{"main.lrv", mainText(7)}});
        writeZip(dataDir + QStringLiteral("holiday.lrv"), "Geheim1", {{"main.lrv", mainText(1)}});
        writeZip(dataDir + QStringLiteral("notes.zip"), "", {{"a.txt", "x", false}});
    }

    static QByteArray mainText(int day)
    {
        return "{\\rtf1\\ansi\\ansicpg1252 Tag " + QByteArray::number(day) + " im M\\'e4rz\\par}";
    }
};

} // namespace lrvzq::test
