// Where the application keeps its files on this device.
#pragma once

#include <QString>

#include <functional>

class Folders {
public:
    virtual ~Folders() = default;
    // Photo copies, content files and the preference database. Exists when returned.
    virtual QString appSupport() = 0;
    // Downloads that may be thrown away (updates).
    virtual QString temp() = 0;
    // The per-user folder shared with the sibling apps (APPDATA on Windows, XDG config on Linux).
    // Not created here: a reader must not leave folders behind. Throws PlatformError when the
    // environment names no such folder.
    virtual QString roamingAppData() = 0;
    // Copies of downloads that may be thrown away and fetched again (pictures). Exists when
    // returned; by default a folder inside the application-support one.
    virtual QString cache();
};

class SystemFolders final : public Folders {
public:
    QString appSupport() override;
    QString temp() override;
    QString roamingAppData() override;
    QString cache() override;
};

// The shared per-user folder as the environment names it: APPDATA in the Windows form; elsewhere
// XDG_CONFIG_HOME, or ~/.config from HOME when that is unset (a relative XDG_CONFIG_HOME counts
// as unset, as the XDG rules say). Empty when the environment names none. `variable` reads one
// environment variable.
QString roamingAppDataIn(const std::function<QString(const char *)> &variable, bool windowsForm);
