// Start-up: builds the long-lived objects of the run in their fixed order, restores the partner
// and the partner's cached work from the device, hooks up incoming links and shows the root.
#pragma once

#include "api/api.h"
#include "attention.h"
#include "data/door_drafts.h"
#include "data/jobs.h"
#include "data/partner_guard.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "link/velk_content.h"
#include "link/velk_help.h"
#include "link/velk_http.h"
#include "link/velk_link.h"
#include "link/velk_pictures.h"
#include "link/velk_places.h"
#include "link/velk_registry.h"
#include "link/velk_signals.h"
#include "link/velk_update.h"
#include "platform/platform.h"
#include "ui/navigator.h"

#include <exception>
#include <memory>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// Everything one run owns. Made once; nothing in it is replaced while the application runs.
class AppRuntime : public QObject {
    Q_OBJECT
public:
    AppRuntime(Platform platform, const QString &origin, QObject *parent = nullptr);
    ~AppRuntime() override;

    Platform platform;
    QNetworkAccessManager http;
    Api api;
    Session session;
    Jobs jobs;
    PodQueue queue;
    PartnerGuard guard;  // the stores' periodic work ends with the partner's sign-in
    DoorDrafts drafts;
    Attention attention; // what reaches the partner in another window
    VelkSignals velk;
    // The family of apps' own connections: with a slow service, their requests (registry,
    // content, placements, help, the update check) never take the connections the delivery
    // service's requests need. Same trust: both use the default TLS configuration.
    QNetworkAccessManager linkHttp;
    VelkHttp velkHttp;
    VelkContent velkContent;
    VelkRegistry velkRegistry;
    VelkLink velkLink;
    VelkHelp velkHelp;
    VelkPlaces velkPlaces;
    VelkPictureNetwork velkPictures; // the UI engine's network access, for pictures
    Navigator navigator;
    VelkUpdater velkUpdater; // the self-update: offers, downloads, the install at exit
    std::unique_ptr<DeliveryApp> root;
    QQuickItem *rootItem = nullptr;

    AppContext context();
};

// Runs start-up with the given facilities against the service at `origin`, and shows the root
// inside `window` (or only builds it when `window` is null). The runtime belongs to `engine`.
// Throws when the root view cannot be made.
QCoro::Task<AppRuntime *> startApp(Platform platform, QQmlEngine &engine, QQuickWindow *window,
                                   QString origin);

// Says why start-up failed and ends the run with 1, also before the event loop has begun.
void endFailedStartup(const std::exception &failure);

// The service origin this build talks to.
QString builtInOrigin();
