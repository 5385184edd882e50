#pragma once

#include <QString>

namespace lrvzq {

// The user who is logged in. The secrets stay in memory in plain text while the user is logged in
// (new entries carry them); log-off clears them.
struct LoggedInUser
{
    QString username;
    QString userpw;  // the password as typed at login
    QString quest;   // security question, empty when none
    QString answer;  // security answer, empty when none
    QString userdir; // workingdir + username + "/"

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
