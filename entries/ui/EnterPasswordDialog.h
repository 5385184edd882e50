#pragma once

#include "crypto/Wipe.h"
#include "entries/EntryTypes.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace lrvzq {

// Shows the recovery dialog for an entry's question; true when the user answered it (then the
// password field is filled with the entry's password).
using RecoveryDialogRunner = std::function<bool(QWidget *parent, const QString &quest,
                                                const QString &answer, const QString &pw)>;

// The password prompts of a read: enterPW1 (entry saved by another user) and enterPW2 (mode 0:
// saved with another password; mode 1: damaged or changed body). "Open entry" accepts only the
// password the entry was saved with.
class TenterPassword1 : public QDialog
{
    Q_OBJECT
public:
    TenterPassword1(PasswordReason reason, const EntryInfo &info, RecoveryDialogRunner recovery,
                    QWidget *parent = nullptr);

private:
    PasswordReason m_reason;
    QString m_section;
    SecretString m_usrpw; // the entry's, to compare with what is typed
    QString m_quest;
    SecretString m_answer;
    RecoveryDialogRunner m_recovery;
    QLineEdit *m_password;

    QString tx(const char *key, const char *english) const;
    QWidget *buildWarningBox(const EntryInfo &info);
    QWidget *buildPasswordBox();
    void onApply();
    void onShowQuestion();
};

// Why enterPW2 asks: the values are the prompt's modes.
enum class PasswordPromptMode { OtherPassword = 0, DamagedBody = 1 };

// enterPW1 and enterPW2: true when the right password was typed.
bool enterPW1(QWidget *parent, const EntryInfo &info, const RecoveryDialogRunner &recovery);
bool enterPW2(QWidget *parent, PasswordPromptMode mode, const EntryInfo &info,
              const RecoveryDialogRunner &recovery);

} // namespace lrvzq
