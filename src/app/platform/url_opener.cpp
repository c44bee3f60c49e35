/*
 * Hands valid addresses to the desktop's handler; invalid ones give false.
 */
#include "url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::open(const QUrl &url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}
