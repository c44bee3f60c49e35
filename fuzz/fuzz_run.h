// The objects of one run on a fake device, wired as start-up wires them, with both HTTP clients
// replaced by networks that stay in the process: for the targets that take outside input through
// the family's services, the updater and the screens that show what they read. Made once per
// process (and never destroyed: it outlives the application object); `reset` gives each input a
// fresh device store and fresh networks, `clearFolders` empty folders.
#pragma once

#include "api/api.h"
#include "attention.h"
#include "data/door_drafts.h"
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "fuzz_network.h"
#include "link/velk_content.h"
#include "link/velk_help.h"
#include "link/velk_http.h"
#include "link/velk_install.h"
#include "link/velk_link.h"
#include "link/velk_places.h"
#include "link/velk_registry.h"
#include "link/velk_signals.h"
#include "link/velk_update.h"
#include "support/fake_platform.h"
#include "ui/navigator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <QList>
#include <QString>

// The install step, recorded instead of carried out: nothing is unpacked or started.
class RecordingInstaller final : public VelkInstaller {
public:
    QList<VelkInstallJob> prepared;
    QList<VelkInstallJob> launched;
    void prepare(const VelkInstallJob &job) override { prepared << job; }
    void launch(const VelkInstallJob &job) override { launched << job; }
};

// A QCoreApplication for the targets, made on first use when the driver has none.
void ensureFuzzApplication();

// An input's bytes.
inline QByteArray fuzzInput(const std::uint8_t *data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

class FuzzRun {
public:
    // The origin the link layer and the service client are given; nothing is ever sent there.
    static QString origin() { return QStringLiteral("https://service.invalid"); }

    FuzzRun();
    ~FuzzRun();

    // A fresh store and fresh networks, the catalogue, the placements and the update count as at
    // start, and the navigator's open requests ended.
    void reset();
    // The device's folders emptied, for the targets that write files.
    void clearFolders();

    FakePlatform device;
    Platform platform;
    FuzzNetwork serviceNetwork; // the delivery service's client
    FuzzNetwork linkNetwork;    // the family's own connections
    Api api;
    Session session;
    Jobs jobs;
    PodQueue queue;
    Attention attention;
    DoorDrafts drafts;
    VelkSignals velk;
    VelkHttp velkHttp;
    Navigator navigator;
    RecordingInstaller *installer;
    // Remade by `reset`: each holds the run's once-per-run state.
    std::unique_ptr<VelkContent> content;
    std::unique_ptr<VelkRegistry> registry;
    std::unique_ptr<VelkLink> link;
    std::unique_ptr<VelkHelp> help;
    std::unique_ptr<VelkPlaces> places;
    std::unique_ptr<VelkUpdater> updater;
    std::unique_ptr<DeliveryApp> root;

    AppContext context();
};

// The run of this process (made with the application object on first use), reset for an input.
FuzzRun &freshFuzzRun();
