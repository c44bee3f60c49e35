#include "app_fixture.h"

#include "support/await.h"

QByteArray jsonText(const char *singleQuoted) { return QByteArray(singleQuoted).replace('\'', '"'); }

AppFixture::AppFixture()
    : server(std::make_unique<ScriptedServer>()), device(std::make_unique<FakePlatform>()),
      engine(std::make_unique<QQmlEngine>()) {}

// The engine owns the run; it goes before the fakes it uses and the server it talks to.
AppFixture::~AppFixture() { engine.reset(); }

void AppFixture::storeSignedIn(const QByteArray &me) {
    device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
    device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
}

AppRuntime *AppFixture::start(QQuickWindow *window) {
    return start(window, server->origin());
}

AppRuntime *AppFixture::start(QQuickWindow *window, const QString &origin) {
    auto started = startApp(device->take(), *engine, window, origin);
    run = testing::await(std::move(started));
    return run;
}
