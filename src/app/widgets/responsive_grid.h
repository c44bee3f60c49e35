// A grid of equal cells whose column count follows the width it is given: one column below twice
// the minimum cell width, up to four. Rows stretch their cells to the tallest one.
#pragma once

#include <QList>
#include <qqmlregistration.h>
#include <QQuickItem>
#include <QRectF>

struct GridLayout {
    int columns = 1;
    qreal cellWidth = 0;
    QList<QRectF> cells; // one per child, in order
    int rows = 0;
    qreal height = 0;
};

// floor(width ÷ minimum cell width), kept within 1 to 4.
int gridColumns(qreal width, qreal minCellWidth);
// Lays out children of the given natural heights in rows of `columns` equal cells separated by
// `gap`; a short last row leaves its missing cells empty, at the same width.
GridLayout responsiveGridLayout(qreal width, qreal minCellWidth, qreal gap,
                                const QList<qreal> &naturalHeights);

// Positions its visual children with responsiveGridLayout; its implicit height is what the rows need.
class ResponsiveGrid : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal minCellWidth READ minCellWidth WRITE setMinCellWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
public:
    explicit ResponsiveGrid(QQuickItem *parent = nullptr);

    qreal minCellWidth() const { return m_minCellWidth; }
    qreal gap() const { return m_gap; }
    int columns() const { return m_columns; }
    void setMinCellWidth(qreal w);
    void setGap(qreal g);

Q_SIGNALS:
    void layoutChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_minCellWidth = 200;
    qreal m_gap = 12;
    int m_columns = 1;
    bool m_laying = false;
};
