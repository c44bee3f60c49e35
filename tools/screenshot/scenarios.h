// What the fake device holds for a screenshot: a signed-out first run, a partner waiting for
// approval, a working partner. Each screen's work adds the scenarios it needs here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class AppRuntime;
struct FakePlatform;

QStringList scenarioNames();
bool seedScenario(const QString &name, FakePlatform &device);
// One answer of the service in a scenario: its path (one that starts with "POST " answers a
// POST), its JSON body and its status.
struct ScenarioReply {
    QString path;
    QByteArray body;
    int status = 200;
};
// What the service answers in a scenario; empty when it cannot be reached.
QList<ScenarioReply> scenarioReplies(const QString &name);
// What a scenario opens once the application has started: the proof sheets over what is shown
// (with --view JobScreen --id 1042, over that page) as a delivery page opens them, or a notice.
void openScenarioViews(const QString &name, AppRuntime &run);
