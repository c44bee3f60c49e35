// Where the application keeps its files on this device.
#pragma once

#include <QString>

class Folders {
public:
    virtual ~Folders() = default;
    // Photo copies, content files and the preference database. Exists when returned.
    virtual QString appSupport() = 0;
    // Downloads that may be thrown away (updates).
    virtual QString temp() = 0;
    // The per-user folder shared with the sibling apps (APPDATA on Windows, XDG config on Linux).
    virtual QString roamingAppData() = 0;
};

class SystemFolders final : public Folders {
public:
    QString appSupport() override;
    QString temp() override;
    QString roamingAppData() override;
};
