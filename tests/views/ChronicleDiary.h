#pragma once

#include "entries/EntryBody.h"
#include "entries/EntryStore.h"

#include "tests/support/TempWorkdir.h"

#include <QStringList>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace lrvzq::test {

// A real diary of one user in a temporary folder, written through the entry store.
struct ChronicleDiary
{
    TempWorkdir dir;
    LoggedInUser user{QStringLiteral("alice"), SecretString(QStringLiteral("pw")), QString(),
                      SecretString(), dir.mkdir(QStringLiteral("alice/"))};
    EntryStore store{user};

    // "line 0" to "line count-1", one a paragraph: a text taller than a card.
    static QString numberedLines(int count)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("line %1").arg(i);
        return lines.join(QLatin1Char('\n'));
    }

    // The next entry of the day with a plain text body, saved at the given time.
    void add(const QDate &day, const QString &title, const QString &text,
             const QDateTime &saved = QDateTime(QDate(2013, 5, 20), QTime(10, 30)))
    {
        store.setClock([saved] { return saved; });
        QTextDocument doc;
        doc.setPlainText(text);
        OpenedDiary state;
        state.title = title;
        QString error;
        ASSERT_TRUE(store.addEntry(day, entrybody::fromDocument(doc), EntryInfo::DefaultBackground,
                                   -1, state, &error))
            << error.toStdString();
    }
    // An entry saved under another password of the same user.
    void addWithOtherPassword(const QDate &day, const QString &text)
    {
        LoggedInUser other = user;
        other.userpw = SecretString(QStringLiteral("other"));
        EntryStore otherStore(other);
        QTextDocument doc;
        doc.setPlainText(text);
        OpenedDiary state;
        state.title = QStringLiteral("secret title");
        ASSERT_TRUE(otherStore.addEntry(day, entrybody::fromDocument(doc),
                                        EntryInfo::DefaultBackground, -1, state));
    }
    // An entry of an older generation: no title and no times.
    void addWithoutTimes(const QDate &day, const QByteArray &body)
    {
        EntryInfo info;
        info.filever_int = 2;
        info.usrname = user.username;
        info.usrpw = user.userpw;
        ASSERT_TRUE(store.storeEntryFiles(store.countEntriesOfDay(day), day, body, info));
    }
};

} // namespace lrvzq::test
