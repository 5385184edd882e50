/*
 * A plain notice without buttons that the caller shows and hides around its work.
 */
#include "webupdate/ui/Twait2.h"

#include "lang/Translate.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lrvzq::webupdate {

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
// title alone, so no close button is asked for.
Twait2::Twait2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Twait2"));
    setWindowTitle(translate("webupdate_wait", "caption", "Update is being installed..."));
    auto *label = new QLabel(
        translate("webupdate_wait", "label_title", "Please wait while the update is performed..."),
        this);
    label->setObjectName(QStringLiteral("label_title"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

} // namespace lrvzq::webupdate
