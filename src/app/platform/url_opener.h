// Opens web addresses, tel: and mailto: links outside the application.
#pragma once

#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when nothing could open the address; callers usually ignore it.
    virtual bool open(const QUrl &url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};
