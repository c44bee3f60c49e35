#include "box_painter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>
#include <QPainter>

QPainterPath roundedBox(const QRectF &r, qreal top, qreal bottom) {
    // A box shrunk by a negative spread can be empty or inverted; it then has no corners.
    const qreal maxR = qMax<qreal>(0, qMin(r.width(), r.height()) / 2);
    top = qBound<qreal>(0, top, maxR);
    bottom = qBound<qreal>(0, bottom, maxR);
    QPainterPath path;
    path.moveTo(r.left() + top, r.top());
    path.lineTo(r.right() - top, r.top());
    path.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottom);
    path.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(r.left() + bottom, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.lineTo(r.left(), r.top() + top);
    path.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

qreal blurSigma(qreal blurRadius) {
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

qreal shadowReach(const QList<BoxShadow> &shadows) {
    qreal reach = 0;
    for (const BoxShadow &s : shadows) {
        const qreal offset = qMax(std::abs(s.offset.x()), std::abs(s.offset.y()));
        reach = qMax(reach, 3 * blurSigma(s.blurRadius) + qMax<qreal>(0, s.spread) + offset);
    }
    return std::ceil(reach);
}

namespace {

// The rounded mean of a window's sum, (sum + r) / (2r + 1) in whole numbers, as a multiplication in
// single precision: the compiler does it for a whole row of pixels at once, where a division or a
// table look-up goes pixel by pixel. Exact for every sum a window of bytes can have while the
// window is narrower than a few thousand pixels: the product is off by less than 1/20000, the
// nudge is 1/10000, and a fraction below one is at most 1 - 1/window.
struct WindowMean {
    explicit WindowMean(int r) : half(r), inverse(1.0f / float(2 * r + 1)) {}
    uchar operator()(int sum) const { return uchar(int(float(sum + half) * inverse + 1e-4f)); }
    int half;
    float inverse;
};

// One box pass with a window of 2r+1 pixels along each row. Each window's sum is the difference of
// two running totals of the row (taken with r zeros on either side, so the edges need no test):
// only the totals go pixel by pixel, the means are taken a whole row at a time.
void rowPass(QImage &img, int r, const WindowMean &mean) {
    const int w = img.width(), h = img.height();
    const int window = 2 * r + 1;
    std::vector<int> totals(size_t(w + window), 0); // totals[i]: the sum of the padded row before i
    int *const total = totals.data();
    for (int y = 0; y < h; ++y) {
        uchar *const line = img.scanLine(y);
        int running = 0;
        for (int x = 0; x < w; ++x) {
            running += line[x];
            total[x + r + 1] = running;
        }
        for (int i = w + r + 1; i < w + window; ++i)
            total[i] = running;
        for (int x = 0; x < w; ++x)
            line[x] = mean(total[x + window] - total[x]);
    }
}

// The same pass down each column, done a row at a time with one running sum per column: the
// memory is read in order, and each step is the same operation on a whole row.
void columnPass(QImage &img, int r, const WindowMean &mean) {
    const int w = img.width(), h = img.height();
    const QImage src = img.copy();
    std::vector<int> sums(size_t(w), 0);
    int *const sum = sums.data();
    for (int y = 0; y <= r && y < h; ++y) {
        const uchar *const line = src.constScanLine(y);
        for (int x = 0; x < w; ++x)
            sum[x] += line[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar *const line = img.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = mean(sum[x]);
        const int out = y - r, in = y + r + 1;
        if (in < h) {
            const uchar *const add = src.constScanLine(in);
            for (int x = 0; x < w; ++x)
                sum[x] += add[x];
        }
        if (out >= 0) {
            const uchar *const drop = src.constScanLine(out);
            for (int x = 0; x < w; ++x)
                sum[x] -= drop[x];
        }
    }
}

// Three box passes of this half-width approximate a Gaussian of the given sigma.
int passHalfWidth(qreal sigma) {
    return qMax(1, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
}

// The pixel rows of a side that the blur sees alike: whole rows inside the straight part of a
// side running from `from` to `to` (in pixels, the corners' radii already taken off), a row kept
// clear at either end for the edge of the corners' antialiasing. Empty when there is no such part.
struct StraightRun {
    int first = 0;
    int last = -1;
};

StraightRun straightRun(qreal from, qreal to, int pixels) {
    return {qMax(0, int(std::ceil(from)) + 1), qMin(pixels - 1, int(std::floor(to)) - 2)};
}

// How many rows of a straight run can be left out and repeated afterwards: all but enough for the
// blur to see only straight rows around the one repeated (`reach` on either side of it), and enough
// for the shortened box to keep its corners (`corners`, the two radii the box needs at least).
int rowsToLeaveOut(const StraightRun &run, int reach, int corners) {
    return qMax(0, run.last - run.first + 1 - (2 * reach + 2) - corners);
}

// The source row (or column) of full-size row `y` when `left` rows were left out after `split`.
int sourceOf(int y, int split, int left) {
    return y < split ? y : y < split + left ? split : y - left;
}

} // namespace

void blurAlpha(QImage &image, qreal sigma) {
    if (sigma <= 0 || image.isNull())
        return;
    const int r = passHalfWidth(sigma);
    const WindowMean mean(r);
    for (int pass = 0; pass < 3; ++pass) {
        rowPass(image, r, mean);
        columnPass(image, r, mean);
    }
}

namespace {

// The blurred mask of `shape`, drawn at `margin` with the painter in logical units.
QImage blurredMask(const QSize &pixels, qreal margin, qreal sigma, qreal dpr,
                   const std::function<void(QPainter &)> &shape) {
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(margin, margin);
        shape(p);
    }
    blurAlpha(mask, sigma);
    return mask;
}

// The colour at each pixel's coverage, written directly: the same as filling the mask with the
// colour through a painter, without its three passes over the picture. There are only 256
// coverages, so their colours are worked out first. Row y and column x of the picture take the
// coverage of the mask's row `rowOf(y)` and column `columnOf(x)`.
template <typename RowOf, typename ColumnOf>
QImage coloured(const QImage &mask, const QSize &pixels, qreal dpr, const QColor &color, RowOf rowOf,
                ColumnOf columnOf) {
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    const QRgb full = qPremultiply(color.rgba());
    const auto scaled = [](uint channel, uint coverage) { return int((channel * coverage + 127) / 255); };
    std::array<QRgb, 256> shade;
    for (uint a = 0; a < 256; ++a)
        shade[a] = qRgba(scaled(qRed(full), a), scaled(qGreen(full), a), scaled(qBlue(full), a),
                         scaled(qAlpha(full), a));
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *const coverage = mask.constScanLine(rowOf(y));
        auto *const line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] = shade[coverage[columnOf(x)]];
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

QSize picturePixels(const QSizeF &size, qreal margin, qreal dpr) {
    return (QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * dpr).toSize();
}

} // namespace

QImage softShape(const QSizeF &size, qreal margin, qreal blurRadius, qreal dpr, const QColor &color,
                 const std::function<void(QPainter &)> &shape) {
    const QSize pixels = picturePixels(size, margin, dpr);
    if (pixels.isEmpty())
        return {};
    const QImage mask = blurredMask(pixels, margin, blurSigma(blurRadius) * dpr, dpr, shape);
    const auto same = [](int i) { return i; };
    return coloured(mask, pixels, dpr, color, same, same);
}

QImage softBox(const QSizeF &size, qreal margin, const QRectF &rect, qreal topRadius, qreal bottomRadius,
               qreal blurRadius, qreal dpr, const QColor &color) {
    const QSize pixels = picturePixels(size, margin, dpr);
    if (pixels.isEmpty())
        return {};
    // The radii as roundedBox keeps them for the full box; the shortened box keeps them too.
    const qreal maxRadius = qMax<qreal>(0, qMin(rect.width(), rect.height()) / 2);
    const qreal top = qBound<qreal>(0, topRadius, maxRadius);
    const qreal bottom = qBound<qreal>(0, bottomRadius, maxRadius);

    const qreal sigma = blurSigma(blurRadius) * dpr;
    const int reach = sigma > 0 ? 3 * passHalfWidth(sigma) : 0; // how far the three passes see
    const QRectF box((rect.x() + margin) * dpr, (rect.y() + margin) * dpr, rect.width() * dpr,
                     rect.height() * dpr);
    const int corners = int(std::ceil(2 * qMax(top, bottom) * dpr));
    const StraightRun rows = straightRun(box.top() + top * dpr, box.bottom() - bottom * dpr, pixels.height());
    const StraightRun columns = straightRun(box.left() + qMax(top, bottom) * dpr,
                                            box.right() - qMax(top, bottom) * dpr, pixels.width());
    const int leftRows = rowsToLeaveOut(rows, reach, corners);
    const int leftColumns = rowsToLeaveOut(columns, reach, corners);
    const int splitRow = rows.first + reach;
    const int splitColumn = columns.first + reach;

    const QRectF shortened = rect.adjusted(0, 0, -leftColumns / dpr, -leftRows / dpr);
    const QImage mask = blurredMask(QSize(pixels.width() - leftColumns, pixels.height() - leftRows), margin,
                                    sigma, dpr, [&](QPainter &p) {
                                        p.setPen(Qt::NoPen);
                                        p.setBrush(Qt::black);
                                        p.drawPath(roundedBox(shortened, top, bottom));
                                    });
    return coloured(
        mask, pixels, dpr, color, [&](int y) { return sourceOf(y, splitRow, leftRows); },
        [&](int x) { return sourceOf(x, splitColumn, leftColumns); });
}

void paintBox(QPainter &painter, const QRectF &box, const BoxDecoration &d) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const qreal margin = shadowReach(d.shadows);
    for (const BoxShadow &s : d.shadows) {
        const QRectF grown = QRectF(QPointF(0, 0), box.size())
                                 .adjusted(-s.spread, -s.spread, s.spread, s.spread)
                                 .translated(s.offset);
        painter.drawImage(box.topLeft() - QPointF(margin, margin),
                          softBox(box.size(), margin, grown, qMax<qreal>(0, d.topRadius + s.spread),
                                  qMax<qreal>(0, d.bottomRadius + s.spread), s.blurRadius, dpr, s.color));
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedBox(box, d.topRadius, d.bottomRadius);
    QLinearGradient fill(box.topLeft(), d.vertical ? box.bottomLeft() : box.bottomRight());
    fill.setColorAt(0, d.fillStart);
    fill.setColorAt(1, d.fillEnd.isValid() ? d.fillEnd : d.fillStart);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    if (d.borderWidth > 0 && d.border.alpha() > 0) {
        // The border sits inside the box, as a box decoration's border does.
        const qreal half = d.borderWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(d.border, d.borderWidth));
        painter.drawPath(roundedBox(box.adjusted(half, half, -half, -half),
                                    qMax<qreal>(0, d.topRadius - half),
                                    qMax<qreal>(0, d.bottomRadius - half)));
    }
    painter.restore();
}
