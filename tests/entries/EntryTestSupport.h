#pragma once

#include "accounts/LoggedInUser.h"
#include "entries/EntryFileOps.h"
#include "entries/EntryStore.h"
#include "tests/support/TempWorkdir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lrvzq::test {

inline LoggedInUser makeUser(const TempWorkdir &work, const QString &name, const QString &pw,
                             const QString &quest = QStringLiteral("Pet?"),
                             const QString &answer = QStringLiteral("Rex"))
{
    LoggedInUser u;
    u.username = name;
    u.userpw = pw;
    u.quest = quest;
    u.answer = answer;
    u.userdir = work.mkdir(name + QLatin1Char('/'));
    return u;
}

inline QByteArray rtfBody(const QString &text)
{
    return QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ")
           + text.toLatin1() + QByteArrayLiteral("\\par}");
}

// Saves an entry the way the diary does; fails the test when the save fails.
inline void saveText(const EntryStore &store, const QDate &date, int n, const QString &text,
                     const QString &title = {})
{
    OpenedDiary state;
    state.title = title;
    QString error;
    ASSERT_TRUE(
        store.saveEntry(n, date, rtfBody(text), EntryInfo::DefaultBackground, -1, state, &error))
        << error.toStdString();
}

// The plain body of every entry of the day that passes all checks; "<check failed>" otherwise.
inline QStringList dayBodies(const EntryStore &store, const QDate &date)
{
    QStringList out;
    const int count = store.countEntriesOfDay(date);
    for (int n = 0; n < count; ++n) {
        const EntryReadResult r = store.readEntry(date, n);
        out.append(r.ok() ? QString::fromLatin1(r.body) : QStringLiteral("<check failed>"));
    }
    return out;
}

// Every file below dir (relative names), to look for leftovers.
inline QStringList filesBelow(const QString &dir)
{
    QStringList out;
    const QDir d(dir);
    for (const QFileInfo &fi :
         d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isDir()) {
            for (const QString &sub : filesBelow(fi.absoluteFilePath()))
                out.append(fi.fileName() + QLatin1Char('/') + sub);
            out.append(fi.fileName() + QLatin1Char('/'));
        } else {
            out.append(fi.fileName());
        }
    }
    return out;
}

// Resets the file-step hook when a test ends.
struct HookGuard
{
    ~HookGuard() { entryfs::setFileStepHook({}); }
};

} // namespace lrvzq::test
