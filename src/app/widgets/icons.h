// The application's own small set of line icons, drawn on a 24 × 24 grid with 1.8-unit strokes
// and round ends. An unknown name gives an empty path.
#pragma once

#include <QPainterPath>
#include <QString>

QPainterPath hudIconPath(const QString &name);
inline constexpr qreal hudIconGrid = 24;
inline constexpr qreal hudIconStroke = 1.8;
