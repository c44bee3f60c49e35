// The HUD background as scene-graph geometry, drawn by the graphics card: one opaque mesh whose
// vertex colours are the base gradient with both glows laid over it, its rows and columns split
// along the grid's one-unit lines so that the lines are cells of their own. Nothing is painted or
// uploaded and nothing is blended: the first frame of every screen draws the whole background
// in one pass, with the same kind of drawing as any plain opaque rectangle. The software
// renderer, which draws no custom geometry, gets the painted picture instead (see HudBackground).
#pragma once

#include "hud.h"

#include <QSizeF>

class QSGGeometryNode;

// A new node for `painter`'s background over an area of `size` (at the origin).
QSGGeometryNode *makeHudBackgroundNode(const HudPainter &painter, const QSizeF &size);
