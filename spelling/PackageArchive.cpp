/*
 * Wraps libzip so that one archive member can be unpacked into memory under a size limit. open()
 * has to succeed before readMember() can deliver anything, and the destructor releases the handle
 * it stores. readMember() goes through lookup, size check and unpacking, and writes bytes only
 * when all of them succeed.
 */
#include "spelling/PackageArchive.h"

#include "spelling/DictionaryPackage.h"

#include <QFile>

#include <zip.h>

namespace lrvzq {

PackageArchive::~PackageArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool PackageArchive::open(const QString &path, QString *error)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip) {
        zip_error_t zerr;
        zip_error_init_with_code(&zerr, code);
        if (error)
            *error = QStringLiteral("%1: %2").arg(
                path, QString::fromLocal8Bit(zip_error_strerror(&zerr)));
        // Released after the message has been copied into a QString, since the text may belong to
        // zerr.
        zip_error_fini(&zerr);
        return false;
    }
    if (zip_get_num_entries(m_zip, 0) > kMaxPackageMembers) {
        if (error)
            *error = QStringLiteral("%1: too many archive members").arg(path);
        zip_discard(m_zip);
        // Cleared so that the destructor does not discard the handle twice.
        m_zip = nullptr;
        return false;
    }
    return true;
}

bool PackageArchive::hasMember(const QString &name) const
{
    return m_zip && !name.isEmpty() && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

bool PackageArchive::readMember(const QString &name, qint64 maxSize, QByteArray *bytes,
                                QString *error) const
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = name + QStringLiteral(": ") + why;
        return false;
    };
    if (!m_zip)
        return fail(QStringLiteral("archive not open"));
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (name.isEmpty() || index < 0)
        return fail(QStringLiteral("missing in the package"));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(QStringLiteral("cannot be read"));
    // Checked before the buffer is allocated, so the recorded size cannot ask for more than
    // maxSize plus one byte.
    if (st.size > zip_uint64_t(maxSize))
        return fail(QStringLiteral("too large (%1 bytes, at most %2)").arg(st.size).arg(maxSize));
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    // One byte more than declared shows a member that unpacks past its recorded size.
    QByteArray data(qsizetype(st.size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, zip_uint64_t(data.size() - got));
        if (n < 0) {
            // Copied before zip_fclose(), which frees the file the text belongs to.
            const QString why = QString::fromLocal8Bit(zip_file_strerror(file));
            zip_fclose(file);
            return fail(why);
        }
        if (n == 0)
            break;
        got += n;
    }
    zip_fclose(file);
    // With 100 bytes recorded the buffer holds 101: an intact member stops at 100, a longer one
    // reaches 101 and a shorter one ends early, and both of these fail here.
    if (got != qint64(st.size))
        return fail(QStringLiteral("damaged (size does not match)"));
    data.truncate(got);
    *bytes = std::move(data);
    return true;
}

} // namespace lrvzq
