/*
 * Checks the digest functions against published values for "abc", both as hex and as the decimal
 * text that writes each digest byte as a number and joins them. The expected decimal text is
 * rebuilt here from hex, so the library's own conversion is not used to judge itself. Files go
 * through a temporary folder and must give the same result as the same bytes in memory. The hash
 * objects are also driven by hand, where Init has to come before Update and Final.
 */
#include "crypto/Digests.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The decimal form computed independently from a hex digest.
QString decimalFromHex(const char *hexText)
{
    QString out;
    // Without the quint8 cast a signed char would turn a9 into -87 instead of 169.
    for (const char b : QByteArray::fromHex(hexText))
        out += QString::number(int(quint8(b)));
    return out;
}

// Returns an empty path on failure. The file closes when f goes out of scope, so the bytes are on
// disk before the caller reads them.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

const char kSha1Abc[] = "a9993e364706816aba3e25717850c26c9cd0d89d";
const char kMd5Abc[] = "900150983cd24fb0d6963f7d28e17f72";
const char kSha512Abc[] = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                          "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

TEST(Digests, DecimalTextOfKnownFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("abc.zqd"), QByteArray("abc"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(lrvzq::sha1OfFile(path), decimalFromHex(kSha1Abc));
    // Worked by hand as a check on the helper too: a9 99 3e gives 169, 153, 62.
    EXPECT_TRUE(lrvzq::sha1OfFile(path).startsWith(QLatin1String("16915362")));
    EXPECT_EQ(lrvzq::md5OfFile(path), decimalFromHex(kMd5Abc));
    EXPECT_EQ(lrvzq::sha1OfBytes("abc"), decimalFromHex(kSha1Abc));
    EXPECT_EQ(lrvzq::md5OfBytes("abc"), decimalFromHex(kMd5Abc));
    EXPECT_EQ(lrvzq::fileMD5Hex(path), QLatin1String(kMd5Abc));
    EXPECT_EQ(lrvzq::fileSHA512Hex(path), QLatin1String(kSha512Abc));
}

TEST(Digests, DecimalTextHasNoSeparatorsOrLeadingZeros)
{
    // 05, c8, 11 become 5, 200, 17. The text cannot be turned back into bytes: 52, 0, 0, 17 would
    // read the same.
    EXPECT_EQ(lrvzq::digestDecimalText(QByteArray::fromHex("05c811")), QStringLiteral("520017"));
    EXPECT_EQ(lrvzq::digestDecimalText(QByteArray::fromHex("00ff")), QStringLiteral("0255"));
}

TEST(Digests, MissingFileGivesEmptyTextThatMatchesNoStoredDigest)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nothere.zqd"));
    EXPECT_TRUE(lrvzq::sha1OfFile(missing).isEmpty());
    EXPECT_TRUE(lrvzq::md5OfFile(missing).isEmpty());
    EXPECT_TRUE(lrvzq::fileMD5Hex(missing).isEmpty());
    EXPECT_TRUE(lrvzq::fileSHA512Hex(missing).isEmpty());
    // A folder is not a readable file either.
    EXPECT_TRUE(lrvzq::sha1OfFile(dir.path()).isEmpty());
    // An empty file still has a digest.
    const QString empty = writeFile(dir, QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(lrvzq::md5OfFile(empty), decimalFromHex("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(Digests, FileOverSeveralChunksEqualsInMemoryDigest)
{
    QTemporaryDir dir;
    QByteArray body;
    // 24653 bytes: three times 8192 and a short rest of 77, so the last read is a partial one.
    for (int i = 0; i < 3 * 8192 + 77; ++i)
        body.append(char(i * 31 + 7));
    const QString path = writeFile(dir, QStringLiteral("big"), body);
    EXPECT_EQ(lrvzq::sha1OfFile(path), lrvzq::sha1OfBytes(body));
    EXPECT_EQ(lrvzq::md5OfFile(path), lrvzq::md5OfBytes(body));
}

TEST(Digests, HashObjectsFeedPiecewiseAndStreams)
{
    TDCP_sha1 sha1;
    sha1.Init();
    sha1.Update(QByteArray("a"));
    QByteArray rest("bc");
    QBuffer buf(&rest);
    buf.open(QIODevice::ReadOnly);
    // The limit of 100 is more than the two bytes left in the buffer; reaching the end early must
    // still count as success.
    ASSERT_TRUE(sha1.UpdateStream(buf, 100));
    EXPECT_EQ(sha1.Final().toHex(), QByteArray(kSha1Abc));
    EXPECT_EQ(sha1.digestSize(), 20);

    TDCP_md5 md5;
    EXPECT_TRUE(md5.Final().isEmpty()); // no Init
    md5.Init();
    md5.Update(QByteArray("abc"));
    // Burn drops the running state, so Final has nothing to give until the next Init.
    md5.Burn();
    EXPECT_TRUE(md5.Final().isEmpty());
    md5.Init();
    md5.Update(QByteArray("abc"));
    EXPECT_EQ(md5.Final().toHex(), QByteArray(kMd5Abc));
}

} // namespace
