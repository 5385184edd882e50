#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

namespace lrvzq::ui {

// Gives widget its object name (tests and style sheets find it by that) and returns it, so that
// a layout line can create, name and add a widget at once.
template<typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label showing the picture in file at most 64 px high; nullptr when the file is no picture.
inline QLabel *pictureLabel(const QString &file)
{
    QPixmap pixmap(file);
    if (pixmap.isNull())
        return nullptr;
    auto *label = new QLabel;
    label->setPixmap(pixmap.scaledToHeight(qMin(pixmap.height(), 64), Qt::SmoothTransformation));
    return label;
}

} // namespace lrvzq::ui
