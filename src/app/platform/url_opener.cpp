#include "url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::launch(const QUrl &address) {
    return QDesktopServices::openUrl(address);
}
