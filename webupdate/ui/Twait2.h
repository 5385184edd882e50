#pragma once

#include <QDialog>

namespace lrvzq::webupdate {

// Shown while the installer is checked and extracted.
class Twait2 : public QDialog
{
    Q_OBJECT
public:
    explicit Twait2(QWidget *parent);
};

} // namespace lrvzq::webupdate
