#pragma once

#include "crypto/Wipe.h"

#include <QString>

namespace lrvzq {

struct NewAccount
{
    QString name;
    SecretString password;
    QString avatarPath; // picture copied as "avatar" + its extension; empty for none
    bool withQuestion = false;
    QString question;
    SecretString answer;
    QString langCode; // per-run language override; nothing is written when empty
};

enum class CreateAccountResult {
    Created = 0,
    FailedUnknown = 1, // folder or user.ini could not be written (msg_error_unknown)
    FailedAvatar = 2,  // the avatar could not be copied (msg_error_avatar)
};

// Creates the account folder (0700, and any missing parent of it) with user.ini and the avatar
// (0600), whatever the umask. The caller has validated
// the input with validateNewAccount. On failure the half-made folder is removed again.
[[nodiscard]] CreateAccountResult
createAccount(const QString &workingdir, const NewAccount &account, QString *error = nullptr);

} // namespace lrvzq
