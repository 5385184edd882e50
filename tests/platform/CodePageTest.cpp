/*
 * Checks that windows-1252 bytes survive decoding and encoding, and that text a code page lacks
 * shows up in the lossless flag or in canEncode.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using lrvzq::CodePage;

TEST(CodePage, Windows1252RoundTripsItsWholeRange)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = CodePage::decode(all, "windows-1252");
    bool lossless = false;
    EXPECT_EQ(CodePage::encode(text, &lossless, "windows-1252"), all);
    EXPECT_TRUE(lossless);
    // Latin-1 and windows-1252 part ways here: byte 0x80 is U+20AC, while 0xE4 stands for the same
    // number in both.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE4), QChar(0xE4));
}

TEST(CodePage, UnrepresentableTextIsReportedNotSilentlyLost)
{
    // Starts true, so only encode can clear it.
    bool lossless = true;
    EXPECT_EQ(CodePage::encode(QString::fromUtf8("a日b"), &lossless, "windows-1252"),
              QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(CodePage::canEncode(QString::fromUtf8("Пароль"), "windows-1252"));
    EXPECT_TRUE(CodePage::canEncode(QString::fromUtf8("Passwort€ä"), "windows-1252"));
    EXPECT_TRUE(CodePage::canEncode(QString::fromUtf8("Пароль"), "utf-8"));
}
