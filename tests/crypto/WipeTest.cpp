// Secrets are overwritten where they lie before their memory is freed, by the last holder only.
#include "crypto/Wipe.h"

#include "tests/support/WipeRecorder.h"

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::WipeRecorder;

namespace {

TEST(Wipe, OverwritesTheWholeBufferTheStringAloneHolds)
{
    const WipeRecorder recorder;
    QString text = QString::fromLatin1("Geheim-1 and a longer tail");
    text.truncate(8); // the tail stays in the capacity
    const QChar *buffer = text.constData();
    wipe(text);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_TRUE(recorder.wiped(buffer));
    EXPECT_TRUE(recorder.wiped(buffer + 20));

    QByteArray bytes("utf-8 of a password");
    bytes.remove(0, 6); // free space before the text
    const char *start = bytes.constData() - 6;
    wipe(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(recorder.wiped(start));
}

// A buffer another copy still reads, and static text, are let go of but never written.
TEST(Wipe, LeavesSharedAndStaticTextAlone)
{
    const WipeRecorder recorder;
    QString first = QString::fromLatin1("Geheim-1");
    QString second = first;
    wipe(first);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QLatin1String("Geheim-1"));
    QString literal = QStringLiteral("literal");
    wipe(literal);
    QString empty;
    wipe(empty);
    EXPECT_EQ(recorder.count(), 0);
    wipe(second); // now the last holder
    EXPECT_EQ(recorder.count(), 1);
}

TEST(SecretString, TheLastCopyWipesWhenItLetsGo)
{
    const WipeRecorder recorder;
    const void *buffer = nullptr;
    {
        SecretString a = QString::fromLatin1("Geheim-1");
        buffer = a.constData();
        {
            const SecretString b = a;
        }
        EXPECT_EQ(recorder.count(), 0);
        a = QString::fromLatin1("another"); // the old text goes: wiped
        EXPECT_TRUE(recorder.wiped(buffer));
        EXPECT_EQ(a, QLatin1String("another"));
        buffer = a.constData();
    }
    EXPECT_TRUE(recorder.wiped(buffer));

    // A copy of its own: clearing it wipes it while the field it came from keeps its text.
    const QString field = QString::fromLatin1("typed");
    SecretString own = SecretString::copyOf(field);
    EXPECT_NE(static_cast<const void *>(own.constData()), field.constData());
    const void *ownBuffer = own.constData();
    own.clear();
    EXPECT_TRUE(recorder.wiped(ownBuffer));
    EXPECT_EQ(field, QLatin1String("typed"));
}

} // namespace
