// Reading the application icon's images as Windows and the desktop store them, for the icon and
// resource tests.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace icon {

quint16 u16(const QByteArray &bytes, qsizetype at);
quint32 u32(const QByteArray &bytes, qsizetype at);

QList<int> sizesFrom(const char *commaList);

// One stored icon image (a PNG, or a bitmap: BITMAPINFOHEADER, colour rows, mask rows), decoded
// by Qt's own reader of icon files. Null when it cannot be read.
QImage decode(const QByteArray &stored);

// What the drawing shows at every size: transparent corners, the dark panel, the lime scooter.
// Empty when the image looks so, else what is wrong with it.
QString lookProblem(const QImage &image);

} // namespace icon
