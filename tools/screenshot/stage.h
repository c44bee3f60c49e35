// A scene of the application on a fake device, as the screenshot tool renders it and the layout
// check walks it: a scenario's device, the language, the window size, and what is opened over
// the first screen (a pushed view, a home tab on its own, the scenario's sheets and notices).
#pragma once

#include "main.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <memory>

struct StageOptions {
    QString scenario = QStringLiteral("first-run");
    QString lang = QStringLiteral("en");
    QSize size{1280, 720};
    QString view; // a view pushed over the screen ("JobScreen"), or empty
    qint64 id = 0; // the record a pushed job or pickup page shows
    QString tab;   // a home tab shown on its own ("MoneyScreen"), or empty
    // A picture's address: every text from outside in the scene (the device's copies of what
    // the service sent, and the service's answers) then holds markup that shows that picture
    // (planted_markup.h), and the help topics come from the service too. Empty: the data as it is.
    QString planted;
};

class Stage {
public:
    // Seeds the device, starts the application in a shown offscreen window and opens what the
    // options ask for. Throws std::invalid_argument for an unknown scenario or tab.
    explicit Stage(const StageOptions &options);
    ~Stage();

    // Lets background checks fail, transitions finish and the scene settle.
    void settle(int ms = 1200);

    QQuickWindow window;
    FakePlatform device;
    std::unique_ptr<ScriptedServer> service;
    std::unique_ptr<QQmlEngine> engine;
    AppRuntime *run = nullptr;
};
