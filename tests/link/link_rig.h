// The link layer on a fake device against a scripted service: the HTTP helper, the content sync,
// the registry and the link operations, wired as start-up wires them, with short time limits.
#pragma once

#include "link/velk_content.h"
#include "link/velk_http.h"
#include "link/velk_link.h"
#include "link/velk_registry.h"
#include "link/velk_signals.h"
#include "support/fake_platform.h"
#include "support/json_compare.h"
#include "support/scripted_server.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

struct LinkRig {
    static constexpr std::chrono::milliseconds kShortLimit{300};

    explicit LinkRig(std::chrono::milliseconds limit = std::chrono::seconds(20))
        : server(std::make_unique<ScriptedServer>()), device(std::make_unique<FakePlatform>()),
          platform(device->take()), http(client, server->origin(), *platform.clock),
          content(http, *platform.prefs, *platform.folders, platform.version.buildNumber,
                  VelkContent::Limits{limit, limit}),
          registry(http, *platform.prefs, content, limit),
          link(registry, signals, *platform.folders, *platform.clock, *platform.urls, server->origin()) {}

    QString contentDir() const { return device->folders->appSupport() + QStringLiteral("/velk_content"); }

    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<FakePlatform> device;
    Platform platform;
    QNetworkAccessManager client;
    VelkHttp http;
    VelkContent content;
    VelkRegistry registry;
    VelkSignals signals;
    VelkLink link;
};
