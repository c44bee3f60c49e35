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

} // namespace

void blurAlpha(QImage &image, qreal sigma) {
    if (sigma <= 0 || image.isNull())
        return;
    // Three box passes of this half-width approximate a Gaussian of the given sigma.
    const int r = qMax(1, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    const WindowMean mean(r);
    for (int pass = 0; pass < 3; ++pass) {
        rowPass(image, r, mean);
        columnPass(image, r, mean);
    }
}

QImage softShape(const QSizeF &size, qreal margin, qreal blurRadius, qreal dpr, const QColor &color,
                 const std::function<void(QPainter &)> &shape) {
    const QSize pixels((QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * dpr).toSize());
    if (pixels.isEmpty())
        return {};
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(margin, margin);
        shape(p);
    }
    blurAlpha(mask, blurSigma(blurRadius) * dpr);
    // The colour at each pixel's coverage, written directly: the same as filling the mask with
    // the colour through a painter, without its three passes over the picture. There are only
    // 256 coverages, so their colours are worked out first.
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    const QRgb full = qPremultiply(color.rgba());
    const auto scaled = [](uint channel, uint coverage) { return int((channel * coverage + 127) / 255); };
    std::array<QRgb, 256> shade;
    for (uint a = 0; a < 256; ++a)
        shade[a] = qRgba(scaled(qRed(full), a), scaled(qGreen(full), a), scaled(qBlue(full), a),
                         scaled(qAlpha(full), a));
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *const coverage = mask.constScanLine(y);
        auto *const line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] = shade[coverage[x]];
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

void BoxPainter::paint(QPainter &painter, const QRectF &box, const BoxDecoration &d) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (!d.shadows.isEmpty() &&
        (m_size != box.size() || !(m_for == d) || m_dpr != dpr || m_shadows.isNull())) {
        m_size = box.size();
        m_for = d;
        m_dpr = dpr;
        m_margin = shadowReach(d.shadows);
        m_shadows = QImage(((box.size() + QSizeF(2 * m_margin, 2 * m_margin)) * dpr).toSize(),
                           QImage::Format_ARGB32_Premultiplied);
        m_shadows.fill(Qt::transparent);
        m_shadows.setDevicePixelRatio(dpr);
        QPainter into(&m_shadows);
        for (const BoxShadow &s : d.shadows) {
            const QRectF local(0, 0, box.width(), box.height());
            const QRectF grown =
                local.adjusted(-s.spread, -s.spread, s.spread, s.spread).translated(s.offset);
            const qreal grow = s.spread;
            const QImage one = softShape(box.size(), m_margin, s.blurRadius, dpr, s.color, [&](QPainter &p) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawPath(roundedBox(grown, qMax<qreal>(0, d.topRadius + grow),
                                      qMax<qreal>(0, d.bottomRadius + grow)));
            });
            into.drawImage(QPointF(0, 0), one);
        }
    }
    if (!d.shadows.isEmpty())
        painter.drawImage(box.topLeft() - QPointF(m_margin, m_margin), m_shadows);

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
