// An update offer: what the registry's row for this application says about a newer build of this
// system (the offer rule), and the dates and texts shown for it.
#pragma once

#include "velk_apps.h"

#include <optional>
#include <QString>

// One update offer: the app, the offered build, the archive's exact size (0 when unknown), its
// https address, and its SHA-256 (hex) and Ed25519 signature (base64), each empty when not given.
struct VelkUpdate {
    VelkApp app;
    qint64 build = 0;
    qint64 size = 0;
    QString address;
    QString sha256;
    QString sig;

    bool isSelf() const { return app.id == velkSelfId(); }
    // The same archive as `other` offers: same address, build, size, digest and signature.
    bool sameArchive(const VelkUpdate &other) const {
        return address == other.address && build == other.build && size == other.size &&
               sha256 == other.sha256 && sig == other.sig;
    }
};

// The offer rule over one install-info object (a registry row's `windows` or `linux`): a build
// greater than `currentBuild` with a non-empty https `zip`.
std::optional<VelkUpdate> velkOfferFrom(const VelkApp &app, const std::optional<Json> &info,
                                        qint64 currentBuild);
// The offer rule for this build's system: the Windows build reads the row's `windows`, the Linux
// build its `linux`, so a program never installs another system's archive.
std::optional<VelkUpdate> velkOffer(const VelkApp &app, qint64 currentBuild);

// The build's release date in Indian Standard Time as "dd-MM-yyyy".
QString velkBuildDate(qint64 build);

// The progress text of a download: "Downloading…", or with a known fraction two spaces and the
// whole percentage.
QString velkDownloadText(std::optional<double> fraction);
