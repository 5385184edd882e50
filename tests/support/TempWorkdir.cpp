/*
 * Redirects a test's environment into a temporary folder and puts it back afterwards. The
 * constructor saves the old value of each variable before replacing it, then creates the folders
 * the new values name. The file helpers work below the same root. The environment belongs to the
 * whole process, so a code path that reads a variable before construction still gets the old
 * folder.
 */
#include "tests/support/TempWorkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lrvzq::test {

TempWorkdir::TempWorkdir()
{
    const QString root = path();
    setEnv("LRVZQ_APPDATA", root + "appdata");
    setEnv("LRVZQ_COMMON_APPDATA", root + "commonappdata");
    setEnv("LRVZQ_TMP", root + "tmp");
    setEnv("XDG_RUNTIME_DIR", root + "runtime");
    setEnv("XDG_CONFIG_HOME", root + "config");
    setEnv("XDG_DATA_HOME", root + "data");
    setEnv("XDG_CACHE_HOME", root + "cache");
    for (const char *sub :
         {"appdata", "commonappdata", "tmp", "runtime", "config", "data", "cache"})
        QDir().mkpath(root + sub);
    // A runtime directory has to be accessible to its owner alone, as the XDG rules demand.
    QFile::setPermissions(root + "runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TempWorkdir::~TempWorkdir()
{
    // Undone newest first, so a name saved twice would end with its oldest value. This runs before
    // m_dir is destroyed.
    for (auto it = m_savedEnv.crbegin(); it != m_savedEnv.crend(); ++it) {
        if (it->second.isNull())
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

QString TempWorkdir::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempWorkdir::mkdir(const QString &relative) const
{
    const QString full = path() + relative;
    QDir().mkpath(full);
    return full;
}

QString TempWorkdir::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = path() + relative;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // A failed open is not reported: the path comes back all the same, and the file is missing or
    // unchanged.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return full;
}

QByteArray TempWorkdir::readFile(const QString &fullPath)
{
    QFile f(fullPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TempWorkdir::setEnv(const char *name, const QString &value)
{
    // A null array records that the variable was unset, which tells the destructor to remove it
    // again.
    const QByteArray old = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
    m_savedEnv.append({QByteArray(name), old});
    qputenv(name, value.toUtf8());
}

} // namespace lrvzq::test
