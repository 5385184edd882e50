#pragma once

#include <QDialog>

class QLineEdit;

namespace lrvzq::webupdate {

// The developer's checksum window: MD5 and SHA-512 of a chosen file, as the update information
// publishes them.
class Tdevmode1 : public QDialog
{
    Q_OBJECT
public:
    explicit Tdevmode1(QWidget *parent = nullptr);

    // Fills the fields for path; false (after telling the user) when it cannot be read.
    bool showChecksums(const QString &path);

private:
    QLineEdit *m_path;
    QLineEdit *m_md5;
    QLineEdit *m_sha512;
};

} // namespace lrvzq::webupdate
