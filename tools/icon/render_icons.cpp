// render_icons: draws the application icon from its one SVG at build time, as the Windows icon
// file (one image per size; small sizes as 32-bit bitmaps, 256 as PNG, as Windows expects them)
// and as one PNG per size for the desktop's icon theme and the window icon.
//
//   render_icons --svg icon.svg --ico out.ico --ico-sizes 16,20,24,32,40,48,256
//                --png-dir out --png-sizes 16,24,32,48,64,128,256
//
// Each image is rendered at its own size from the drawing, never scaled from another image.
#include <cstdio>
#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

namespace {

QImage render(QSvgRenderer &svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image;
}

void put16(QByteArray &out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void put32(QByteArray &out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

QByteArray png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon image as Windows stores it without compression: a BITMAPINFOHEADER of twice the height
// (colour rows and mask rows), the 32-bit BGRA rows bottom-up with straight alpha, then the 1-bit
// mask (set where fully transparent) with rows padded to four bytes.
QByteArray dib(const QImage &rendered) {
    const QImage image = rendered.convertToFormat(QImage::Format_ARGB32); // BGRA in memory
    const int w = image.width();
    const int h = image.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(h * 2));
    put16(out, 1);  // planes
    put16(out, 32); // bits per pixel
    put32(out, 0);  // BI_RGB
    put32(out, quint32(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        put32(out, 0); // resolution and palette: unused
    for (int y = h - 1; y >= 0; --y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb px = reinterpret_cast<const QRgb *>(row)[x];
            out.append(char(qBlue(px)))
                .append(char(qGreen(px)))
                .append(char(qRed(px)))
                .append(char(qAlpha(px)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(uchar(mask[x / 8]) | (0x80 >> (x % 8)));
        out.append(mask);
    }
    return out;
}

// ICONDIR, one ICONDIRENTRY per image, then the images in the same order.
QByteArray ico(QSvgRenderer &svg, const QList<int> &sizes) {
    QList<QByteArray> images;
    for (int size : sizes) {
        const QImage image = render(svg, size);
        images << (size >= 256 ? png(image) : dib(image));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, quint16(sizes.size()));
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        out.append(char(size >= 256 ? 0 : size)).append(char(size >= 256 ? 0 : size)); // 0 means 256
        out.append(char(0)).append(char(0));                                           // no palette, reserved
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(images[i].size()));
        put32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        out.append(image);
    return out;
}

bool write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QList<int> sizesOf(const QString &text) {
    QList<int> sizes;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size < 1 || size > 1024)
            return {};
        sizes << size;
    }
    return sizes;
}

int fail(const QString &why) {
    std::fprintf(stderr, "render_icons: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption svgOption(QStringLiteral("svg"), QStringLiteral("The drawing."),
                                       QStringLiteral("file"));
    const QCommandLineOption icoOption(QStringLiteral("ico"), QStringLiteral("Windows icon file."),
                                       QStringLiteral("file"));
    const QCommandLineOption icoSizes(QStringLiteral("ico-sizes"), QStringLiteral("Sizes in the icon file."),
                                      QStringLiteral("list"));
    const QCommandLineOption pngDir(QStringLiteral("png-dir"), QStringLiteral("Folder of <size>.png."),
                                    QStringLiteral("folder"));
    const QCommandLineOption pngSizes(QStringLiteral("png-sizes"), QStringLiteral("PNG sizes."),
                                      QStringLiteral("list"));
    parser.addOptions({svgOption, icoOption, icoSizes, pngDir, pngSizes});
    parser.process(app);

    QSvgRenderer svg(parser.value(svgOption));
    if (!svg.isValid())
        return fail(QStringLiteral("cannot read the drawing ") + parser.value(svgOption));

    if (parser.isSet(icoOption)) {
        const QList<int> sizes = sizesOf(parser.value(icoSizes));
        if (sizes.isEmpty() || sizes.size() > 0xFFFF)
            return fail(QStringLiteral("--ico-sizes wants sizes from 1 to 256"));
        for (int size : sizes)
            if (size > 256)
                return fail(QStringLiteral("an icon file holds no image above 256"));
        if (!write(parser.value(icoOption), ico(svg, sizes)))
            return fail(QStringLiteral("cannot write ") + parser.value(icoOption));
    }
    if (parser.isSet(pngDir)) {
        const QList<int> sizes = sizesOf(parser.value(pngSizes));
        if (sizes.isEmpty())
            return fail(QStringLiteral("--png-sizes wants sizes from 1 to 1024"));
        for (int size : sizes) {
            const QString path =
                QDir(parser.value(pngDir)).filePath(QString::number(size) + QStringLiteral(".png"));
            if (!write(path, png(render(svg, size))))
                return fail(QStringLiteral("cannot write ") + path);
        }
    }
    return 0;
}
