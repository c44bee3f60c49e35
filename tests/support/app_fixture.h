// The whole application on a fake device against a scripted service, for tests of screens and
// start-up: seed the device, start, then drive the controllers or the views.
#pragma once

#include "main.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QByteArray>
#include <QQmlEngine>

#include <memory>

// JSON written with single quotes, which read better in a test table.
QByteArray jsonText(const char *singleQuoted);

class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    // Stores a signed-in partner on the device: a token in the keyring and this `me` record.
    void storeSignedIn(const QByteArray &me);
    // Runs start-up; the root view goes into `window` when one is given. The fakes stay reachable
    // through `device` (its pointers) after the start.
    AppRuntime *start(QQuickWindow *window = nullptr);
    // The same against another service (the stand-in of the end-to-end tests); `server` is
    // then not used.
    AppRuntime *start(QQuickWindow *window, const QString &origin);

    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<FakePlatform> device;
    std::unique_ptr<QQmlEngine> engine;
    AppRuntime *run = nullptr;
};
