/*
 * Checks the text cipher and the lenient Base64 decoder beneath its stored form. A text becomes
 * UTF-16LE bytes, is encrypted byte by byte with feedback and is then written as Base64; the
 * reference model repeats the first two steps on its own. The cipher object carries its chain from
 * one call to the next, so results depend on what was processed since the last key setup. The
 * helpers therefore build a new object for each text, and one test shares an object on purpose.
 */
#include "crypto/Base64Lenient.h"
#include "crypto/CipherKey.h"
#include "crypto/TDCP_blowfish.h"
#include "tests/crypto/ReferenceBlowfish.h"

#include <gtest/gtest.h>

namespace {

QString encryptFresh(const QString &text)
{
    TDCP_blowfish bf;
    EXPECT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    return bf.EncryptString(text);
}

QString decryptFresh(const QString &stored)
{
    TDCP_blowfish bf;
    EXPECT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    return bf.DecryptString(stored);
}

QByteArray defaultKey8()
{
    // Eight bytes are the first four UTF-16 units of the key text. The reference model has to be
    // given this shortened key to match the library.
    return reference::keyTextBytes(lrvzq::defaultCipherKeyText()).left(8);
}

class TextRoundTrip : public ::testing::TestWithParam<QString>
{
};

TEST_P(TextRoundTrip, MatchesReferenceAndDecryptsBack)
{
    const QString text = GetParam();
    const QString stored = encryptFresh(text);
    const QByteArray expected = reference::cfb8(defaultKey8(), reference::keyTextBytes(text));
    EXPECT_EQ(stored, QString::fromLatin1(expected.toBase64()));
    EXPECT_EQ(stored.size() % 4, 0);
    EXPECT_EQ(decryptFresh(stored), text);
    // Same text, fresh Init: same stored text (password comparison relies on it).
    EXPECT_EQ(encryptFresh(text), stored);
}

// The texts cover no input, a single unit, plain ASCII, a surrogate pair, and 300 units, which
// make 600 bytes and 800 stored characters.
INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip,
                         ::testing::Values(QString(), QStringLiteral("x"),
                                           QStringLiteral("geheim123"),
                                           QStringLiteral("Größe – 日記 🙂"),
                                           QString(300, QChar(u'ß'))));

TEST(TextCipher, EmptyTextIsEmptyValue)
{
    EXPECT_TRUE(encryptFresh(QString()).isEmpty());
    // Empty but not null, so the result still counts as a value.
    EXPECT_FALSE(encryptFresh(QString()).isNull());
    EXPECT_TRUE(decryptFresh(QString()).isEmpty());
}

TEST(TextCipher, OneCodeUnitIsTwoBytesInFourCharacters)
{
    const QString stored = encryptFresh(QStringLiteral("a"));
    // Two bytes fill three Base64 symbols, and one pad completes the group of four.
    EXPECT_EQ(stored.size(), 4);
    EXPECT_TRUE(stored.endsWith(QLatin1Char('=')));
    EXPECT_FALSE(stored.endsWith(QLatin1String("==")));
}

TEST(TextCipher, SecondTextAfterOneInitContinuesTheChain)
{
    TDCP_blowfish bf;
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    const QString user = bf.EncryptString(QStringLiteral("anna"));
    const QString password = bf.EncryptString(QStringLiteral("Sommer2013"));

    // In order after one Init: both come back.
    ASSERT_TRUE(bf.initWithKeyText(lrvzq::defaultCipherKeyText()));
    // Decryption must follow the order of encryption, since the second text starts from the
    // register the first one left.
    EXPECT_EQ(bf.DecryptString(user), QStringLiteral("anna"));
    EXPECT_EQ(bf.DecryptString(password), QStringLiteral("Sommer2013"));

    // The second one alone after a fresh Init: garbage of the same length.
    const QString alone = decryptFresh(password);
    // The mode works byte for byte, so a wrong start spoils the content but not the length.
    EXPECT_EQ(alone.size(), QStringLiteral("Sommer2013").size());
    EXPECT_NE(alone, QStringLiteral("Sommer2013"));
}

// Pins the stored text of a password under the built-in key; the literal was computed once with
// the reference model.
TEST(TextCipher, KnownAnswerUnderDefaultKey)
{
    // Nine units are 18 bytes, which fill 24 characters without padding.
    EXPECT_EQ(encryptFresh(QStringLiteral("Passwort!")),
              QStringLiteral("eWMSr/+OjSZmWNCLhKKPO3Ku"));
}

TEST(TextCipher, OddDecodedByteIsDropped)
{
    const QString stored = encryptFresh(QStringLiteral("ab")); // 4 bytes -> "xxxxxx=="
    ASSERT_EQ(stored.size(), 8);
    // Re-encode the 4 bytes plus one extra byte: 5 bytes, odd.
    QByteArray raw = lrvzq::decodeBase64Lenient(stored);
    // The fifth byte comes last, so it cannot disturb the decryption of the four before it; it is
    // half a unit and yields no character.
    raw.append('\x7f');
    EXPECT_EQ(decryptFresh(QString::fromLatin1(raw.toBase64())), QStringLiteral("ab"));
}

// --- Lenient Base64 ------------------------------------------------------------------------

struct B64Case
{
    // Becomes part of the test name, so it must be unique and hold only letters and digits.
    const char *name;
    QString text;
    QByteArray bytes;
};

class LenientBase64 : public ::testing::TestWithParam<B64Case>
{
};

TEST_P(LenientBase64, Decodes)
{
    EXPECT_EQ(lrvzq::decodeBase64Lenient(GetParam().text).toHex(), GetParam().bytes.toHex());
}

// Decoding goes by groups of four characters, and an incomplete last group gives nothing. Foreign
// characters keep their place with value 0: Q*JD is 16, 0, 9, 3 and gives 40 02 43. A line break
// therefore shifts all that follows: the second group is the break plus QUJ, or 0, 16, 20, 9,
// which gives 01 05 09, and the final D is left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientBase64,
    ::testing::Values(
        B64Case{"Empty", QString(), QByteArray()},
        B64Case{"ShorterThanFour", QStringLiteral("QUI"), QByteArray()},
        B64Case{"ThreeBytes", QStringLiteral("QUJD"), QByteArray("ABC")},
        B64Case{"OnePad", QStringLiteral("QUI="), QByteArray("AB")},
        B64Case{"TwoPads", QStringLiteral("QQ=="), QByteArray("A")},
        B64Case{"ThirdPadWinsOverFourth", QStringLiteral("QQ=x"), QByteArray("A")},
        B64Case{"TrailingShortGroupIgnored", QStringLiteral("QUJDQUI"), QByteArray("ABC")},
        B64Case{"PadInMiddleGroup", QStringLiteral("QQ==QUJD"), QByteArray("AABC")},
        B64Case{"AllSymbols", QStringLiteral("+/+/"), QByteArray::fromHex("fbffbf")},
        B64Case{"ForeignCharCountsAsZero", QStringLiteral("Q*JD"), QByteArray::fromHex("400243")},
        B64Case{"LineBreakKeepsItsPlace", QStringLiteral("QUJD\nQUJD"),
                QByteArray::fromHex("414243") + QByteArray::fromHex("010509")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
