/*
 * Turns a width and a list of natural heights into cell rectangles, then applies them to the
 * visible children. Setters, child changes and width changes only call polish(), so several
 * changes before a frame share one pass in updatePolish(). That pass gathers heights, calls the
 * pure layout function and writes back positions, sizes and the implicit height.
 */
#include "responsive_grid.h"

#include <cmath>

int gridColumns(qreal width, qreal minCellWidth) {
    if (minCellWidth <= 0 || width <= 0)
        return 1;
    return std::clamp(int(std::floor(width / minCellWidth)), 1, 4);
}

GridLayout responsiveGridLayout(qreal width, qreal minCellWidth, qreal gap,
                                const QList<qreal> &naturalHeights) {
    GridLayout g;
    g.columns = gridColumns(width, minCellWidth);
    // Gaps come out of the cells, not the column count: width 600, minimum 200 and gap 12 give 3
    // columns of (600 - 24) / 3 = 192.
    g.cellWidth = qMax<qreal>(0, (width - gap * (g.columns - 1)) / g.columns);
    qreal y = 0;
    for (qsizetype first = 0; first < naturalHeights.size(); first += g.columns) {
        const qsizetype last = qMin(first + g.columns, naturalHeights.size());
        qreal tallest = 0;
        for (qsizetype i = first; i < last; ++i)
            tallest = qMax(tallest, naturalHeights[i]);
        // The gap goes before each row but the first, so the height carries no trailing gap and is
        // 0 without children.
        if (g.rows > 0)
            y += gap;
        for (qsizetype i = first; i < last; ++i)
            g.cells << QRectF((i - first) * (g.cellWidth + gap), y, g.cellWidth, tallest);
        y += tallest;
        ++g.rows;
    }
    g.height = y;
    return g;
}

ResponsiveGrid::ResponsiveGrid(QQuickItem *parent) : QQuickItem(parent) {}

void ResponsiveGrid::setMinCellWidth(qreal w) {
    if (qFuzzyCompare(w, m_minCellWidth))
        return;
    m_minCellWidth = w;
    polish();
}

void ResponsiveGrid::setGap(qreal g) {
    if (qFuzzyCompare(g, m_gap))
        return;
    m_gap = g;
    polish();
}

void ResponsiveGrid::itemChange(ItemChange change, const ItemChangeData &data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange) {
        // A cell's natural height is its implicit height; a change of it lays the grid out again.
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Otherwise a child moved elsewhere would keep triggering layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
}

void ResponsiveGrid::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored because the layout depends on width alone; the implicit height set in
    // updatePolish() therefore starts no new pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void ResponsiveGrid::updatePolish() {
    if (m_laying)
        return;
    m_laying = true;
    QList<QQuickItem *> cells;
    QList<qreal> heights;
    for (QQuickItem *child : childItems()) {
        // Hidden children take no cell, so later ones move up.
        if (!child->isVisible())
            continue;
        cells << child;
        heights << child->implicitHeight();
    }
    const GridLayout layout = responsiveGridLayout(width(), m_minCellWidth, m_gap, heights);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        cells[i]->setPosition(layout.cells[i].topLeft());
        cells[i]->setSize(layout.cells[i].size());
    }
    setImplicitHeight(layout.height);
    const bool columnsChanged = layout.columns != m_columns;
    m_columns = layout.columns;
    m_laying = false;
    // Emitted last, so handlers read the new column count.
    if (columnsChanged)
        Q_EMIT layoutChanged();
}
