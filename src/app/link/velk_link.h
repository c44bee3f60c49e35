// This application among its siblings on the same device: incoming links (sign-in and home
// tabs), which sibling apps are present, opening one, and the shared profile file through which
// every KALIVO app on the device knows the user's details.
#pragma once

#include "velk_apps.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class Folders;
class Session;
class UrlOpener;
class VelkRegistry;
struct VelkSignals;

// An incoming link: its kind ("signin", "jobs", "money", "me") and its parameters.
struct VelkLinkIn {
    QString kind;
    QMap<QString, QString> params;
    bool isEmpty() const { return kind.isEmpty() && params.isEmpty(); }
};

// Profile values by profile key ("name", "vehicle", …), or the whole file's members when read.
using VelkProfile = QMap<QString, QString>;

// The link that started the application. A desktop receives no links: always the empty link.
VelkLinkIn initialVelkLink();

class VelkLink : public QObject {
    Q_OBJECT
public:
    VelkLink(VelkRegistry &registry, VelkSignals &links, Folders &folders, const Clock &clock,
             UrlOpener &urls, QString origin, QObject *parent = nullptr);

    VelkRegistry &registry() const { return m_registry; }

    // This application's own profile values; empty until the hook-up sets it.
    std::function<VelkProfile()> velkProfileOf = [] { return VelkProfile(); };

    // Signs in with a "signin" link's `t` (unless that partner is already signed in with it) or
    // asks the home shell for the tab a "jobs", "money" or "me" link names; ignores the rest.
    QCoro::Task<> handle(VelkLinkIn link, Session &session);

    // The ids of the sibling apps present on the device: on a desktop every app of the catalogue
    // counts as present, this one included.
    QCoro::Task<QSet<QString>> installedVelkApps();
    // Opens the app's web version in the browser; false when nothing could open it.
    bool openVelkApp(const VelkApp &app);

    // Writes the shared profile from `values` (the nine profile keys only, trimmed, empty ones
    // left out, then `_at` and `_by`), whole or not at all. Gives the number of sibling apps
    // that receive it; 0 when nothing was written.
    int shareVelkProfile(const VelkProfile &values);
    // The shared profile's members as texts; empty when there is no readable JSON object.
    VelkProfile loadVelkProfile();

private:
    // Where the shared profile lives: KALIVO/profile.json in the per-user application-data
    // folder; nothing when the environment names no such folder.
    std::optional<QString> _profileFile();

    VelkRegistry &m_registry;
    VelkSignals &m_signals;
    Folders &m_folders;
    const Clock &m_clock;
    UrlOpener &m_urls;
    QString m_origin;
};
