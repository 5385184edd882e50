#pragma once

#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lrvzq::test {

// A private folder for one test. While it lives, every folder the programs would look up from the
// environment (per-user and all-users data, scratch, runtime, XDG home) points inside it.
class TempWorkdir
{
public:
    TempWorkdir();
    ~TempWorkdir();
    TempWorkdir(const TempWorkdir &) = delete;
    TempWorkdir &operator=(const TempWorkdir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // Root of the temporary folder, ending in "/".
    QString path() const;
    // path() + relative, ending in "/" when relative does; parent folders are created.
    QString mkdir(const QString &relative) const;
    // Writes bytes to path() + relative (parents created) and returns the full path.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &fullPath);

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_savedEnv;
    void setEnv(const char *name, const QString &value);
};

} // namespace lrvzq::test
