#include "webupdate/UpdateInfo.h"
#include "webupdate/UpdateSignature.h"

#include "platform/IniFile.h"
#include "tests/support/TempWorkdir.h"
#include "tests/webupdate/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

const QString kEndpoint = QStringLiteral("https://updates.example:8443");
const QString kSha = QString(128, QLatin1Char('a'));

class UpdateInfoReader : public testing::Test
{
protected:
    TempWorkdir work;
    updateinfos read(const QByteArray &ini, int installed, bool test)
    {
        return readUpdateInfo(work.writeFile("updinf.ini", ini), installed, test, kEndpoint);
    }
};

TEST_F(UpdateInfoReader, SectionOfTheInstalledBuildFillsEveryField)
{
    const updateinfos info = read("[100]\nupdate_int=101\nupdate_str=1.0.1\nupdate_file=full.zip\n"
                                  "updmirror=m\nreadme=r.html\nchangefile=h.html\nsize_int=1536\n"
                                  "md5=abc\nsha512="
                                      + kSha.toUpper().toLatin1() + "\n",
                                  100, false);
    EXPECT_EQ(info.ver_int, 101);
    EXPECT_EQ(info.ver_str, "1.0.1");
    EXPECT_EQ(info.dlurl, kEndpoint + "/updatecenter/lrvzq/full.zip");
    EXPECT_EQ(info.mirror, "m");
    EXPECT_EQ(info.readme, "r.html");
    EXPECT_EQ(info.changelog, "h.html");
    EXPECT_EQ(info.size, 1536.0);
    EXPECT_EQ(info.md5, "abc");
    EXPECT_EQ(info.sha512, kSha); // lower case
    EXPECT_TRUE(isUpdateOffered(100, info, false));
}

TEST_F(UpdateInfoReader, MissingSectionGivesDefaultsAndNoUpdate)
{
    const updateinfos info = read("[99]\nupdate_int=101\n", 100, false);
    EXPECT_EQ(info.ver_int, 100);
    EXPECT_EQ(info.ver_str, "unbekannt");
    EXPECT_EQ(info.dlurl, kEndpoint + "/updatecenter/lrvzq/full.zip");
    EXPECT_EQ(info.mirror, "nil");
    EXPECT_EQ(info.readme, "readme.html");
    EXPECT_EQ(info.changelog, "history.html");
    EXPECT_EQ(info.size, -1.0);
    EXPECT_EQ(info.md5, "nil");
    EXPECT_TRUE(info.sha512.isEmpty());
    EXPECT_FALSE(isUpdateOffered(100, info, false));
}

TEST_F(UpdateInfoReader, TestModeReadsTheTestSectionAndOffersEvenAnOlderBuild)
{
    const QByteArray ini = "[100]\nupdate_int=101\nupdate_str=1.0.1\n[test]\nupdate_int=50\n";
    const updateinfos info = read(ini, 100, true);
    EXPECT_EQ(info.ver_int, 50);
    EXPECT_EQ(info.ver_str, "unbekannt"); // every key again, with its default
    EXPECT_TRUE(isUpdateOffered(100, info, true));
}

TEST_F(UpdateInfoReader, ArchiveNameThatIsNoPlainFileNameGivesNoAddress)
{
    for (const char *name : {"../full.zip", "a/b.zip", "https://elsewhere.example/x.zip", ".zip"})
        EXPECT_TRUE(read(QByteArray("[1]\nupdate_file=") + name + "\n", 1, false).dlurl.isEmpty())
            << name;
    EXPECT_TRUE(read("[1]\nsha512=1234\n", 1, false).sha512.isEmpty()); // not 128 hex digits
}

struct DocumentCase
{
    const char *endpoint;
    const char *name;
    const char *url; // "" when refused
};

class UpdateDocumentUrl : public testing::TestWithParam<DocumentCase>
{
};

TEST_P(UpdateDocumentUrl, OnlyPlainNamesOnTheHttpsServer)
{
    const DocumentCase c = GetParam();
    EXPECT_EQ(updateDocumentUrl(c.endpoint, c.name), QString::fromLatin1(c.url));
}

INSTANTIATE_TEST_SUITE_P(
    Names, UpdateDocumentUrl,
    testing::Values(DocumentCase{"https://u.example", "history.html",
                                 "https://u.example/updatecenter/lrvzq/history.html"},
                    DocumentCase{"https://u.example/", "readme.html",
                                 "https://u.example/updatecenter/lrvzq/readme.html"},
                    DocumentCase{"https://u.example", "../../etc/passwd", ""},
                    DocumentCase{"https://u.example", "file:///etc/passwd", ""},
                    DocumentCase{"https://u.example", "javascript:alert(1)", ""},
                    DocumentCase{"https://u.example", "", ""},
                    DocumentCase{"http://u.example", "history.html", ""},
                    DocumentCase{"file:///tmp", "history.html", ""}));

struct DirCase
{
    const char *updaterDir;
    const char *diaryDir;
};

class DiaryProgramDir : public testing::TestWithParam<DirCase>
{
};

TEST_P(DiaryProgramDir, ParentOnlyOfAFolderNamedWebupdate)
{
    EXPECT_EQ(diaryProgramDir(GetParam().updaterDir), QString::fromLatin1(GetParam().diaryDir));
}

INSTANTIATE_TEST_SUITE_P(Paths, DiaryProgramDir,
                         testing::Values(DirCase{"/opt/lz/webupdate/", "/opt/lz/"},
                                         DirCase{"/opt/lz/webupdate", "/opt/lz/"},
                                         DirCase{"/home/webupdate/lz/webupdate/",
                                                 "/home/webupdate/lz/"},
                                         DirCase{"/home/webupdate/lz/", "/home/webupdate/lz/"},
                                         DirCase{"/opt/lz/webupdate2/", "/opt/lz/webupdate2/"}));

struct SizeCase
{
    double size;
    const char *english;
    const char *german;
};

class UpdateSizeText : public testing::TestWithParam<SizeCase>
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(UpdateSizeText, NumberInTheLocaleAndTheLargestUnit)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(updateSizeText(GetParam().size), QString::fromUtf8(GetParam().english));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(updateSizeText(GetParam().size), QString::fromUtf8(GetParam().german));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UpdateSizeText,
    testing::Values(SizeCase{1536, "1.5KByte", "1,5KByte"}, SizeCase{1024, "1024Byte", "1024Byte"},
                    SizeCase{-1, "-1Byte", "-1Byte"},
                    SizeCase{1048576.0 * 3.25, "3.25MB", "3,25MB"},
                    // 1.125 KByte: a tie, taken to the even digit
                    SizeCase{1152, "1.12KByte", "1,12KByte"},
                    SizeCase{5.0 * 1024 * 1024 * 1024 * 1024, "5120GB", "5120GB"}));

class UpdateSignature : public testing::Test
{
protected:
    TempWorkdir work;
    test::UpdateKey key = test::makeUpdateKey();
    const QByteArray info = "[100]\nupdate_int=101\n";
};

TEST_F(UpdateSignature, SignedInformationChecksOnlyUnchangedAndWithItsKey)
{
    QByteArray signature;
    QString error;
    ASSERT_TRUE(signUpdateInfo(info, key.privatePem, &signature, &error)) << error.toStdString();
    ASSERT_EQ(key.publicRaw.size(), 32);
    EXPECT_TRUE(verifyUpdateInfo(info, signature, key.publicRaw));
    EXPECT_FALSE(verifyUpdateInfo(info + "\n", signature, key.publicRaw));
    EXPECT_FALSE(verifyUpdateInfo("[100]\nupdate_int=102\n", signature, key.publicRaw));
    EXPECT_FALSE(verifyUpdateInfo(info, signature, test::makeUpdateKey().publicRaw));
    EXPECT_FALSE(verifyUpdateInfo(info, signature, builtInUpdatePublicKey()));
    EXPECT_FALSE(verifyUpdateInfo(info, QByteArray(), key.publicRaw));
    EXPECT_FALSE(verifyUpdateInfo(info, "not base64 at all", key.publicRaw));
    EXPECT_FALSE(signUpdateInfo(info, "-----BEGIN PRIVATE KEY-----\nx\n", &signature, &error));
}

TEST_F(UpdateSignature, PublicKeyComesFromTheSystemSettingsWhenSet)
{
    const QString dir = work.mkdir("program/");
    EXPECT_EQ(updatePublicKey(dir), builtInUpdatePublicKey());
    IniFile system(dir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
    ASSERT_TRUE(
        system.writeString("update", "publickey", QString::fromLatin1(key.publicRaw.toBase64())));
    EXPECT_EQ(updatePublicKey(dir), key.publicRaw);
    // A key that is set but broken trusts nothing, not the built-in key.
    ASSERT_TRUE(system.writeString("update", "publickey", "broken"));
    EXPECT_NE(updatePublicKey(dir), builtInUpdatePublicKey());
    EXPECT_NE(updatePublicKey(dir).size(), 32);
}

} // namespace
