// The HUD background as scene-graph geometry, drawn by the graphics card: the base gradient with
// both glows laid over it as one opaque mesh of cells from grid line to grid line, coloured at
// their corners, and the grid's one-unit lines over it. Nothing is painted or uploaded, and only
// the thin lines are blended: the first frame of every screen draws its background at about the
// cost of a plain opaque rectangle. The software renderer, which draws no custom geometry, gets
// the painted picture instead (see HudBackground).
#pragma once

#include "hud.h"

#include <QSizeF>

class QSGNode;

// A new node tree for `painter`'s background over an area of `size` (at the origin): the base,
// then the grid.
QSGNode *makeHudBackgroundNode(const HudPainter &painter, const QSizeF &size);
