// What the fake device holds for a screenshot: a signed-out first run, a partner waiting for
// approval, a working partner. Each screen's work adds the scenarios it needs here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <utility>

class AppRuntime;
struct FakePlatform;

QStringList scenarioNames();
bool seedScenario(const QString &name, FakePlatform &device);
// What the service answers in a scenario (path, JSON body; a path that starts with "POST " is
// the answer to a POST); empty when it cannot be reached.
QList<std::pair<QString, QByteArray>> scenarioReplies(const QString &name);
// What a scenario opens once the application has started: the proof sheets over what is shown
// (with --view JobScreen --id 1042, over that page) as a delivery page opens them, or a notice.
void openScenarioViews(const QString &name, AppRuntime &run);
