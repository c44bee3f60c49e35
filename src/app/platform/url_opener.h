// Opens web addresses, tel: and mailto: links outside the application. The addresses mostly come
// from outside, so every caller says what it opens an address for, and only the schemes of that
// use reach the system (outside_links.h).
#pragma once

#include "outside_links.h"

#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when `use` does not open such an address or nothing could open it; callers show
    // their own notice, or ignore it.
    bool open(const QUrl &address, LinkUse use) { return mayOpen(address, use) && launch(address); }

private:
    // Hands an address that may be opened to the system.
    virtual bool launch(const QUrl &address) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
    bool launch(const QUrl &address) override;
};
