// Every screen, page, sheet, dialog, help page and placement the partner meets, as staged scenes
// with the data that fills them most: the list that the scene checks of the test suite walk.
#pragma once

#include "stage.h"

#include <QList>

struct Scene {
    const char *name;
    StageOptions options;
};

const QList<Scene> &stagedScenes();
