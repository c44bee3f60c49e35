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
    // Where update archives are downloaded and installed from: private to the user. Not created
    // here (the self-update makes it with its own rights). By default velk_updates in temp().
    virtual QString updates();
};

class SystemFolders final : public Folders {
public:
    QString appSupport() override;
    QString temp() override;
    QString roamingAppData() override;
    QString cache() override;
    QString updates() override;
};

// The updates folder as the environment names it. On Windows velk_updates in the user's
// temporary folder (`windowsTemp`); elsewhere, where the temporary folder is shared by all users,
// kalivo-delivery/velk_updates in XDG_CACHE_HOME, or ~/.cache from HOME when that is unset or
// relative. Empty when the environment names no such folder.
QString updatesFolderIn(const std::function<QString(const char *)> &variable, bool windowsForm,
                        const QString &windowsTemp);

// The shared per-user folder as the environment names it: APPDATA in the Windows form; elsewhere
// XDG_CONFIG_HOME, or ~/.config from HOME when that is unset (a relative XDG_CONFIG_HOME counts
// as unset, as the XDG rules say). Empty when the environment names none. `variable` reads one
// environment variable.
QString roamingAppDataIn(const std::function<QString(const char *)> &variable, bool windowsForm);
