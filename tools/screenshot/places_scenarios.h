// Scenes with placements, for the screenshot tool and the layout check: a working partner's jobs
// tab without signal, with the placements of the last good reply in the device's copy: strips at
// the top and the bottom ("places", and every kind at once, "places-every-kind"), a pop-up of
// each kind ("places-popup-<kind>"), and a page magnified to 150 % under a top strip ("zoomed").
// Their pictures come from the scene's service.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class AppRuntime;
struct FakePlatform;

QStringList placesScenarioNames();
bool seedPlacesScenario(const QString &name, FakePlatform &device);
// The pictures a scene's service sends (path, PNG); "@origin@" in the device's copy names it.
QList<std::pair<QString, QByteArray>> placesScenarioPictures(const QString &name);
void openPlacesScenarioViews(const QString &name, AppRuntime &run);
