// The HUD background as scene-graph geometry, drawn by the graphics card: the base gradient as
// one coloured quad, each radial glow as a fan of coloured triangles fading to its rim (clipped
// to the area), the grid as one-unit quads. No picture is painted or uploaded, which the first
// frame of every screen would otherwise wait for; the software renderer, which draws no custom
// geometry, gets the painted picture instead (see HudBackground).
#pragma once

#include "hud.h"

#include <QSizeF>

class QSGNode;

// A new node tree for `painter`'s background over an area of `size` (at the origin).
QSGNode *makeHudBackgroundNode(const HudPainter &painter, const QSizeF &size);
