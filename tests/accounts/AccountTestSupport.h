#pragma once

#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "lang/LangContext.h"
#include "tests/support/TempWorkdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace lrvzq::test {

// A working directory inside a private temporary folder, with helpers to make accounts.
class AccountFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        workingdir = m_tmp.mkdir(QStringLiteral("work/"));
        LangContext::reset();
        LangContext::configure(m_tmp.mkdir(QStringLiteral("lang/")), workingdir);
    }
    void TearDown() override { LangContext::reset(); }

    // Creates an account the way the new-account dialog does.
    void makeAccount(const QString &name, const QString &password, const QString &question = {},
                     const QString &answer = {})
    {
        NewAccount a;
        a.name = name;
        a.password = password;
        a.withQuestion = !question.isEmpty();
        a.question = question;
        a.answer = answer;
        a.avatarPath = picture(QStringLiteral("pic_%1.png").arg(name), Qt::blue);
        ASSERT_EQ(createAccount(workingdir, a), CreateAccountResult::Created);
    }

    // A small picture file outside the working directory.
    QString picture(const QString &fileName, Qt::GlobalColor colour)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = m_tmp.mkdir(QStringLiteral("pics/")) + fileName;
        img.save(path);
        return path;
    }

    QString path(const QString &relative) const { return m_tmp.path() + relative; }

    TempWorkdir m_tmp;
    QString workingdir;
};

} // namespace lrvzq::test
