#pragma once

#include "crypto/Wipe.h"

#include <QString>

namespace lrvzq {

// The user who is logged in. The secrets stay in memory in plain text while the user is logged in
// (new entries carry them); log-off and the end of the last copy overwrite them.
struct LoggedInUser
{
    QString username;
    SecretString userpw; // the password as typed at login
    QString quest;       // security question, empty when none
    SecretString answer; // security answer, empty when none
    QString userdir;     // workingdir + username + "/"

    bool isLoggedIn() const { return !username.isEmpty(); }
    void clear()
    {
        username.clear();
        userpw.clear();
        quest.clear();
        answer.clear();
        userdir.clear();
    }
};

} // namespace lrvzq
