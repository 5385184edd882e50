// The password and the security answer the document holds for the logged-in user are overwritten
// at log-off and when the document ends (the program's exit), not merely freed.
#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "document/DiaryDocument.h"
#include "tests/support/TempWorkdir.h"
#include "tests/support/WipeRecorder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;
using lrvzq::test::WipeRecorder;

namespace {

class LogOffWipe : public ::testing::Test
{
protected:
    TempWorkdir work;
    QString workingdir = work.mkdir(QStringLiteral("users/"));
    std::unique_ptr<DiaryDocument> doc = std::make_unique<DiaryDocument>();
    const void *password = nullptr;
    const void *answer = nullptr;

    void SetUp() override
    {
        NewAccount account;
        account.name = QStringLiteral("anna");
        account.password = QString::fromLatin1("Geheim-1");
        account.withQuestion = true;
        account.question = QStringLiteral("Pet?");
        account.answer = QString::fromLatin1("Rex");
        ASSERT_EQ(createAccount(workingdir, account), CreateAccountResult::Created);
        // As the login dialog does: the typed text, the user it logs in, handed to the document.
        LoggedInUser user;
        const QString typed = QString::fromLatin1("Geheim-1");
        ASSERT_EQ(loginUser(workingdir, QStringLiteral("anna"), typed, user), LoginResult::Ok);
        doc->dirs().workingdir = workingdir;
        doc->logIn(user);
        password = doc->user().userpw.constData();
        answer = doc->user().answer.constData();
        ASSERT_EQ(doc->user().answer, QLatin1String("Rex"));
    }
};

TEST_F(LogOffWipe, LogOffOverwritesPasswordAndAnswer)
{
    const WipeRecorder recorder;
    doc->logOff();
    EXPECT_TRUE(doc->user().userpw.isEmpty());
    EXPECT_TRUE(doc->user().answer.isEmpty());
    EXPECT_TRUE(doc->store().user().userpw.isEmpty());
    EXPECT_TRUE(recorder.wiped(password));
    EXPECT_TRUE(recorder.wiped(answer));
}

TEST_F(LogOffWipe, TheEndOfTheDocumentOverwritesThem)
{
    const WipeRecorder recorder;
    doc.reset();
    EXPECT_TRUE(recorder.wiped(password));
    EXPECT_TRUE(recorder.wiped(answer));
}

} // namespace
