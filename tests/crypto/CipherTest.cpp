/*
 * Checks the Blowfish cipher class in three ways: against published block vectors, against the
 * model in the reference namespace, and against one ciphertext stored as a literal. Small helpers
 * build keys, repeatable data and blocks, and the run helpers push a buffer through a newly keyed
 * cipher in stream or in-memory form so that both can be compared. A cipher object carries its
 * chain from one call to the next. Tests that expect output from the start of the chain therefore
 * use a new object, key it again or call Reset first.
 */
#include "crypto/CipherKey.h"
#include "crypto/TDCP_blowfish.h"
#include "tests/crypto/ReferenceBlowfish.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// fromHex skips characters that are not hex digits instead of failing, so a typing error in a
// vector shows up as a shorter array.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The part of the key text that counts: four characters at two bytes each give the eight bytes of
// a 64-bit key. The reference model gets this key wherever the class is keyed with the whole
// default text.
QByteArray defaultKey8()
{
    return reference::keyTextBytes(lrvzq::defaultCipherKeyText()).left(8);
}

// The same size and seed give the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator gen(seed);
    // Leaving the memory uninitialized is fine because the loop overwrites every byte;
    // bounded(256) yields 0 to 255.
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = char(gen.bounded(256));
    return data;
}

// The input must hold at least eight bytes, since copy_n reads eight whatever the size of the
// array.
TDCP_blowfish::Block toBlock(const QByteArray &bytes)
{
    TDCP_blowfish::Block b{};
    std::copy_n(bytes.constData(), 8, b.begin());
    return b;
}

QByteArray fromBlock(const TDCP_blowfish::Block &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), 8);
}

// --- Published Blowfish vectors (Eric Young's set) through the class's block transform -------

struct EcbVector
{
    const char *key;
    const char *plain;
    const char *cipher;
};

class BlowfishVectors : public ::testing::TestWithParam<EcbVector>
{
};

// The block is decrypted from the computed output and not from the table, so the second half
// checks that the two directions undo each other.
TEST_P(BlowfishVectors, EncryptsAndDecryptsOneBlock)
{
    const EcbVector v = GetParam();
    TDCP_blowfish bf;
    // The key size is given in bits: 64 for the eight bytes of the decoded key.
    ASSERT_TRUE(bf.Init(hex(v.key), 64));
    TDCP_blowfish::Block out{};
    ASSERT_TRUE(bf.EncryptECB(toBlock(hex(v.plain)), out));
    // toHex gives lower-case digits while the table is in upper case, hence toUpper.
    EXPECT_EQ(fromBlock(out).toHex().toUpper(), QByteArray(v.cipher));
    TDCP_blowfish::Block back{};
    ASSERT_TRUE(bf.DecryptECB(out, back));
    EXPECT_EQ(fromBlock(back), hex(v.plain));
}

// The third column is compared as text and must stay in upper case; the key and the plain block
// are decoded first, so their case does not matter.
INSTANTIATE_TEST_SUITE_P(
    EricYoung, BlowfishVectors,
    ::testing::Values(EcbVector{"0000000000000000", "0000000000000000", "4EF997456198DD78"},
                      EcbVector{"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
                      EcbVector{"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
                      EcbVector{"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
                      EcbVector{"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
                      EcbVector{"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
                      EcbVector{"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
                      EcbVector{"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
                      EcbVector{"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
                      EcbVector{"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
                      EcbVector{"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
                      EcbVector{"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
                      EcbVector{"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
                      EcbVector{"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"}));

// --- Init, IV and errors ---------------------------------------------------------------------

TEST(CipherInit, IvIsEncryptedZeroBlockAndKeyUsesOnlyFirstEightBytes)
{
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.Init(QByteArray(8, '\0'), 64));
    EXPECT_EQ(bf.GetIV().toHex(), QByteArray("4ef997456198dd78"));

    // The rest of the key text has no effect.
    TDCP_blowfish other;
    // Only the first four characters have to agree with the default key text. The others differ,
    // so equal IVs show that they are ignored.
    ASSERT_TRUE(other.initWithKeyText(QStringLiteral("qxsfSOMETHING ELSE")));
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    EXPECT_EQ(bf.GetIV(), other.GetIV());
    // Two equal IVs could both be wrong, so the value is also compared with the model's encryption
    // of a zero block.
    EXPECT_EQ(bf.GetIV(), reference::ecbEncrypt(defaultKey8(), QByteArray(8, '\0')));
}

TEST(CipherInit, GivenIvIsUsedAsIs)
{
    TDCP_blowfish bf;
    const QByteArray iv = hex("0102030405060708");
    // The IV is passed as a pointer, so leaving it out differs from giving one; a given IV is not
    // encrypted before use.
    ASSERT_TRUE(bf.Init(defaultKey8(), 64, &iv));
    EXPECT_EQ(bf.GetIV(), iv);
}

class InvalidKeySize : public ::testing::TestWithParam<int>
{
};

// The key buffer has 64 bytes, enough for even the largest size tried, so only the size can be the
// reason for the refusal. 452 bits would round down to the permitted 56 bytes, which means the
// limit has to hold for the bits and not for the bytes.
TEST_P(InvalidKeySize, IsRejectedAndLeavesCipherBurnt)
{
    TDCP_blowfish bf;
    // Keyed successfully first, so that the last check shows that a failed Init also drops the key
    // that was there before.
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    QString error;
    EXPECT_FALSE(bf.Init(QByteArray(64, 'k'), GetParam(), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("Invalid key size"));
    EXPECT_FALSE(bf.isInitialized());
}

// 4 bits would give a key of no bytes at all.
INSTANTIATE_TEST_SUITE_P(Sizes, InvalidKeySize, ::testing::Values(0, 3, 4, -8, 452, 512));

TEST(CipherInit, ShortKeyIsZeroPadded)
{
    // A three-character key text: its terminator supplies the missing bytes.
    TDCP_blowfish shortKey;
    ASSERT_TRUE(shortKey.initWithKeyText(QStringLiteral("abc")));
    TDCP_blowfish padded;
    // Each character is two bytes, low byte first: 61 00, 62 00, 63 00 for the text, then 00 00
    // for the terminator, eight bytes in all.
    ASSERT_TRUE(padded.Init(hex("6100620063000000"), 64));
    EXPECT_EQ(shortKey.GetIV(), padded.GetIV());
}

TEST(CipherInit, AcceptedSizesIncludeLargestKey)
{
    TDCP_blowfish bf;
    EXPECT_TRUE(bf.Init(QByteArray(56, 'k'), 448));
    // A size need not be a multiple of eight: 12 bits still contain one whole byte, whereas the
    // rejected 4 bits contain none.
    EXPECT_TRUE(bf.Init(QByteArray(56, 'k'), 12));
}

TEST(CipherInit, EveryOperationOnBurntCipherReportsNotInitialized)
{
    const QString expected = QStringLiteral("Cipher not initialized");
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    bf.Burn();
    EXPECT_FALSE(bf.isInitialized());

    QString error;
    EXPECT_FALSE(bf.Reset(&error));
    EXPECT_EQ(error, expected);
    // Cleared before each call, so that a message left by the previous one cannot satisfy the next
    // check.
    error.clear();
    // Null, not merely empty, marks the failure.
    EXPECT_TRUE(bf.GetIV(&error).isNull());
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_FALSE(bf.SetIV(QByteArray(8, 'x'), &error));
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_TRUE(bf.EncryptString(QStringLiteral("a"), &error).isNull());
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_TRUE(bf.DecryptString(QStringLiteral("UZE="), &error).isNull());
    EXPECT_EQ(error, expected);
    error.clear();
    QByteArray data("12345678");
    EXPECT_FALSE(bf.encryptInPlace(data, &error));
    // The refusal must come before any byte of the caller's buffer is changed.
    EXPECT_EQ(data, QByteArray("12345678"));
    EXPECT_EQ(error, expected);
    error.clear();
    QBuffer in(&data);
    QByteArray sink;
    QBuffer out(&sink);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(bf.EncryptStream(in, out, data.size(), &error), -1);
    EXPECT_EQ(error, expected);
    EXPECT_TRUE(sink.isEmpty());
}

TEST(CipherInit, ResetRestartsChainFromIv)
{
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    const QByteArray plain = randomBytes(21, 3);
    const QByteArray first = bf.encryptBuffer(plain);
    // The second call goes on from the chain state the first one left, so equal input gives
    // different output. Reset takes the chain back to the IV without a new key.
    EXPECT_NE(bf.encryptBuffer(plain), first);
    ASSERT_TRUE(bf.Reset());
    EXPECT_EQ(bf.encryptBuffer(plain), first);
}

// --- Files: stream form and in-memory form --------------------------------------------------

QByteArray runStream(bool encrypt, const QByteArray &input, qint64 *read = nullptr)
{
    TDCP_blowfish bf;
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    // QBuffer needs an array it may modify, so it works on a copy of the constant input.
    QByteArray inBytes = input;
    QBuffer in(&inBytes);
    in.open(QIODevice::ReadOnly);
    QByteArray outBytes;
    QBuffer out(&outBytes);
    out.open(QIODevice::WriteOnly);
    QString error;
    const qint64 n = encrypt ? bf.EncryptStream(in, out, input.size(), &error)
                             : bf.DecryptStream(in, out, input.size(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    if (read)
        *read = n;
    return outBytes;
}

// Each call keys its own cipher, so the result starts at the IV and can be compared directly with
// runStream.
QByteArray runBuffer(bool encrypt, const QByteArray &input)
{
    TDCP_blowfish bf;
    EXPECT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    return encrypt ? bf.encryptBuffer(input) : bf.decryptBuffer(input);
}

class FileRoundTrip : public ::testing::TestWithParam<qsizetype>
{
};

TEST_P(FileRoundTrip, StreamAndMemoryFormsAgreeWithReferenceAndRoundTrip)
{
    const qsizetype size = GetParam();
    const QByteArray plain = randomBytes(size, quint32(size) + 1);

    // -2 is neither a byte count nor the -1 of a failed stream, so a value that was not filled in
    // is noticed.
    qint64 read = -2;
    const QByteArray streamed = runStream(true, plain, &read);
    EXPECT_EQ(read, size);
    // The ciphertext is exactly as long as the plain text: no padding, no header and no stored
    // length.
    ASSERT_EQ(streamed.size(), size);
    EXPECT_EQ(streamed, reference::cbcWithTail(defaultKey8(), plain));
    EXPECT_EQ(runBuffer(true, plain), streamed);

    EXPECT_EQ(runStream(false, streamed), plain);
    EXPECT_EQ(runBuffer(false, streamed), plain);
}

// The sizes cover empty input, less than one block, the edges of a block and of 8192 bytes, and
// several times 8192 with a partial block at the end.
INSTANTIATE_TEST_SUITE_P(Sizes, FileRoundTrip,
                         ::testing::Values(0, 1, 5, 7, 8, 9, 8191, 8192, 8195, 3 * 8192 + 5));

TEST(FileCipher, InMemoryFormInPiecesOfWholeBlocksEqualsWholeBuffer)
{
    const QByteArray plain = randomBytes(3 * 8192 + 5, 11);
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    QByteArray pieces;
    // 24 bytes are three whole blocks, so the chain carries over cleanly between calls. The 24581
    // bytes make 1024 such pieces and a last one of 5 bytes, the only one to which the tail rule
    // applies. A step that is not a multiple of eight would apply it in the middle.
    for (qsizetype pos = 0; pos < plain.size(); pos += 24)
        pieces += bf.encryptBuffer(plain.mid(pos, 24));
    EXPECT_EQ(pieces, runBuffer(true, plain));
}

TEST(FileCipher, TailRuleOnlyOnLastPartialBlock)
{
    const QByteArray key = defaultKey8();
    const QByteArray iv = reference::ecbEncrypt(key, QByteArray(8, '\0'));

    // 5 bytes: XOR with the first 5 bytes of E(IV), nothing else.
    const QByteArray five("ABCDE");
    const QByteArray stream = reference::ecbEncrypt(key, iv);
    QByteArray expected = five;
    for (int i = 0; i < 5; ++i)
        expected[i] = char(five[i] ^ stream[i]);
    EXPECT_EQ(runStream(true, five), expected);

    // 8192 + 3: the first 8192 bytes are plain CBC, the last 3 follow the tail rule from the
    // last cipher block.
    const QByteArray plain = randomBytes(8192 + 3, 5);
    const QByteArray enc = runStream(true, plain);
    EXPECT_EQ(enc.left(8192), reference::cbcWithTail(key, plain.left(8192)));
    // The last whole cipher block lies at 8184 to 8191; encrypted once more it supplies the bytes
    // for the tail.
    const QByteArray pad = reference::ecbEncrypt(key, enc.mid(8192 - 8, 8));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(quint8(enc[8192 + i]), quint8(plain[8192 + i] ^ pad[i])) << i;
}

TEST(FileCipher, StreamStartsAtCurrentPositionAndStopsAtCountOrEnd)
{
    const QByteArray data = randomBytes(100, 9);
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    QByteArray inBytes = data;
    QBuffer in(&inBytes);
    in.open(QIODevice::ReadOnly);
    in.seek(10);
    QByteArray outBytes;
    QBuffer out(&outBytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(bf.EncryptStream(in, out, 50, nullptr), 50);
    EXPECT_EQ(outBytes, reference::cbcWithTail(defaultKey8(), data.mid(10, 50)));
    // Reading stops at 10 + 50 = 60; nothing beyond the requested count may be taken from the
    // input.
    EXPECT_EQ(in.pos(), 60);

    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    outBytes.clear();
    // Clearing the array does not move the buffer's position, which is still 50 after the first
    // run.
    out.seek(0);
    EXPECT_EQ(bf.EncryptStream(in, out, 1000, nullptr), 40); // only 40 left
}

TEST(FileCipher, WriteFailureIsReported)
{
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    QByteArray inBytes(20, 'a');
    QBuffer in(&inBytes);
    in.open(QIODevice::ReadOnly);
    QByteArray outBytes;
    QBuffer out(&outBytes);
    // Writing to a buffer opened for reading fails, which stands for any output that cannot be
    // written.
    out.open(QIODevice::ReadOnly); // not writable
    QString error;
    EXPECT_EQ(bf.EncryptStream(in, out, 20, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

// Pins the bytes Windows-written files have: a regression in mode handling or key derivation
// changes them. The literal was computed once with the reference model above.
TEST(FileCipher, KnownAnswerOfShortFileUnderDefaultKey)
{
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("diary0.tmp"));
    const QByteArray plain("{\\rtf1 Liebes Tagebuch}\r\n");
    {
        QFile f(plainPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plain);
    }
    QFile in(plainPath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(dir.filePath(QStringLiteral("diary0.zqd")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    EXPECT_EQ(bf.EncryptStream(in, out, in.size(), nullptr), plain.size());
    bf.Burn();
    // Closing flushes the ciphertext to disk before the same file is opened again for reading.
    out.close();
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray cipher = out.readAll();
    EXPECT_EQ(cipher, reference::cbcWithTail(defaultKey8(), plain));
    // The literal also catches a change made to the class and the model alike. Its 25 bytes are
    // three whole blocks and a tail of one byte.
    EXPECT_EQ(cipher.toHex(), QByteArray("39b41e94f14aa7570d69ebea41659f11ffbfbd9d5c4c042990"));
}

} // namespace
