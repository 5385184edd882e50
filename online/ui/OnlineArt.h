#pragma once

#include <QIcon>
#include <QPixmap>

namespace lrvzq {

// The online account's pictures, drawn here rather than shipped: the status icons of the online
// panel (OnlineStatusIcons, 48 x 48: 0 logged in, 1 login failed, 2 not connected, 3 the notes
// button), the account icon beside the login dialog's switch (24 x 24) and the tick the
// credentials frame shows after a successful test (ImageList1, image 0).
QPixmap onlineStatusIcon(int index);
QIcon onlineAccountIcon();
QIcon credentialsOkIcon();

} // namespace lrvzq
