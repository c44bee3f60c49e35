// What the fake device holds for a screenshot: a signed-out first run, a partner waiting for
// approval, a working partner. Each screen's work adds the scenarios it needs here.
#pragma once

#include <QStringList>

struct FakePlatform;

QStringList scenarioNames();
bool seedScenario(const QString &name, FakePlatform &device);
