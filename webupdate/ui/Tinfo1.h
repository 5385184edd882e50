#pragma once

#include "webupdate/UpdateInfo.h"

#include <QDialog>

namespace lrvzq::webupdate {

// Download information: address, size and MD5 of the update file, read-me and change log.
class Tinfo1 : public QDialog
{
    Q_OBJECT
public:
    Tinfo1(QWidget *parent, const updateinfos &info, const QString &endpoint);
};

} // namespace lrvzq::webupdate
