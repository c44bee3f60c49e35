/*
 * Reads icon images in their stored form and judges the decoded picture by its pixels. decode uses
 * the little-endian readers to check a bitmap's header and wrap it for Qt's ICO reader; its null
 * image on failure is what lookProblem reports as unreadable.
 */
#include "icon_checks.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace icon {

// Gives 0 when the bytes end before the number does, so a short input reads as zero.
quint16 u16(const QByteArray &bytes, qsizetype at) {
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

quint32 u32(const QByteArray &bytes, qsizetype at) {
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

QList<int> sizesFrom(const char *commaList) {
    QList<int> sizes;
    for (const QByteArray &part : QByteArray(commaList).split(','))
        sizes << part.toInt();
    return sizes;
}

QImage decode(const QByteArray &stored) {
    if (stored.startsWith("\x89PNG"))
        return QImage::fromData(stored, "PNG");
    // A bitmap has no reader of its own: wrap it in a one-image icon file.
    if (stored.size() < 40 || u32(stored, 0) != 40)
        return {};
    // Serves as the height too: the header's own height counts the mask rows as well, twice the
    // picture's.
    const quint32 width = u32(stored, 4);
    QByteArray file;
    const auto put16 = [&file](quint16 v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    put16(0);
    put16(1);
    put16(1);
    // One byte per side cannot hold 256, so the format writes it as 0.
    file.append(char(width >= 256 ? 0 : width)).append(char(width >= 256 ? 0 : width));
    file.append(char(0)).append(char(0));
    put16(1);
    put16(u16(stored, 14));
    put32(quint32(stored.size()));
    // The image starts after the 6-byte file header and one 16-byte directory entry, at 22.
    put32(6 + 16);
    file.append(stored);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    return reader.read();
}

QString lookProblem(const QImage &decoded) {
    if (decoded.isNull())
        return QStringLiteral("unreadable");
    if (decoded.width() != decoded.height())
        return QStringLiteral("not square");
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    const int n = image.width();
    for (const QPoint corner : {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)})
        if (qAlpha(image.pixel(corner)) != 0)
            return QStringLiteral("a corner is not transparent");
    int lime = 0;
    int dark = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const QRgb px = image.pixel(x, y);
            // Faint and half-transparent edge pixels count for neither colour, though they stay in
            // the area.
            if (qAlpha(px) < 200)
                continue;
            if (qGreen(px) >= 150 && qGreen(px) > qRed(px) + 20 && qGreen(px) > qBlue(px) + 80)
                ++lime;
            else if (qRed(px) < 60 && qGreen(px) < 80 && qBlue(px) < 60)
                ++dark;
        }
    }
    const int area = n * n;
    // At least a twentieth must be lime: of 256 pixels, 13 pass (260) and 12 do not (240).
    if (lime * 20 < area)
        return QStringLiteral("too little lime: %1 of %2 pixels").arg(lime).arg(area);
    // At least a quarter must be dark: 64 of 256.
    if (dark * 4 < area)
        return QStringLiteral("too little of the dark panel: %1 of %2 pixels").arg(dark).arg(area);
    return {};
}

} // namespace icon
