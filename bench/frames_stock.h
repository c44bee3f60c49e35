// The yardstick of the frame benchmark: the same gestures on a bare scene of the toolkit's stock
// parts (Qt Quick Controls' Basic style) of the same size — a list of 2,200 stock delegates, a
// page pushed over it, a modal dialog, a tab bar, the scene scaled by a pinch — so each of the
// application's figures has a floor from the same run.
#pragma once

#include <QSize>

int runStockScenarios(QSize size);
