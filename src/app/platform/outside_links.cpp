#include "outside_links.h"

namespace {

bool isWebAddress(const QUrl &address) {
    const QString scheme = address.scheme();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !address.host().isEmpty();
}

// A tel: or mailto: link: the scheme and someone to call or write to.
bool names(const QUrl &address, QLatin1String scheme) {
    return address.scheme() == scheme && !address.path().trimmed().isEmpty();
}

} // namespace

bool mayOpen(const QUrl &address, LinkUse use) {
    if (!address.isValid())
        return false;
    switch (use) {
    case LinkUse::Page:
        return isWebAddress(address);
    case LinkUse::Call:
        return names(address, QLatin1String("tel"));
    case LinkUse::Placement:
        return isWebAddress(address) || names(address, QLatin1String("tel")) ||
               names(address, QLatin1String("mailto"));
    }
    return false;
}

bool mayLoadPicture(const QUrl &address) {
    return address.isValid() && isWebAddress(address);
}

QString pictureAddress(const QString &text) {
    const QString trimmed = text.trimmed();
    return mayLoadPicture(QUrl(trimmed)) ? trimmed : QString();
}
