#pragma once

#include "crypto/Wipe.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace lrvzq::legacy {

// Asks for the password of a day archive that the account's password does not open.
class TenterPW1 : public QDialog
{
    Q_OBJECT
public:
    TenterPW1(const QString &picture, const QString &dayName, QWidget *parent = nullptr);

    SecretString password() const;

    // Shows the prompt; nullopt when the user cancels (after telling that the day is left out).
    static std::optional<SecretString> ask(QWidget *parent, const QString &picture,
                                           const QString &dayName);

private:
    QLineEdit *m_edit = nullptr;
};

} // namespace lrvzq::legacy
