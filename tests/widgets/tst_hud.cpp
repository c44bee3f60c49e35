// Tests of the HUD blocks: where the background's glows and grid fall, when its painter repaints,
// the neon glow, panel and glowing text values, painted layers in frames, the responsive grid's layout, and the stat card
// built from them.
#include "theme/hud_style.h"
#include "theme/hud_theme.h"
#include "widgets/box_painter.h"
#include "widgets/hud.h"
#include "widgets/hud_background_node.h"
#include "widgets/hud_items.h"
#include "widgets/responsive_grid.h"

#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QTest>

#include <memory>

namespace {
bool hasOpacity(const QColor &c, qreal opacity) {
    return qAbs(c.alphaF() - opacity) < 0.002;
}
const QColor lime = QColor::fromRgba(palette::lime);
const QColor cyan = QColor::fromRgba(palette::cyan);
} // namespace

class TestHud : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backgroundGeometryForAWindow() {
        const HudGeometry g = hudGeometry(QSizeF(1000, 600));
        QCOMPARE(g.first.centre, QPointF(80, 12));
        QCOMPARE(g.first.radius, 550.0);
        QCOMPARE(g.second.centre, QPointF(950, 552));
        QCOMPARE(g.second.radius, 495.0);
        QCOMPARE(g.verticalLines.size(), 28);
        QCOMPARE(g.verticalLines.first(), 0.0);
        QCOMPARE(g.verticalLines.last(), 972.0);
        QCOMPARE(g.horizontalLines.size(), 17);
        QCOMPARE(g.horizontalLines.last(), 576.0);
        // A side that is a multiple of the step has no line on its far edge.
        QCOMPARE(hudGeometry(QSizeF(72, 36)).verticalLines, (QList<qreal>{0, 36}));
        QVERIFY(hudGeometry(QSizeF(0, 0)).verticalLines.isEmpty());
    }

    void backgroundPaintsGlowsAndGrid() {
        QImage canvas(1000, 600, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        const HudPainter painter = HudPainter::fromTheme(buildHudTheme(Brightness::Dark));
        QPainter p(&canvas);
        painter.paint(p, canvas.size());
        p.end();
        // The grid line at x = 36 is lighter than the plain area beside it.
        QVERIFY(qGray(canvas.pixel(36, 300)) > qGray(canvas.pixel(50, 300)));
        // Near the first glow the accent's green shows; far from both it does not.
        const QColor nearGlow = canvas.pixelColor(90, 20), far = canvas.pixelColor(500, 300);
        QVERIFY(nearGlow.green() > far.green() + 10);
        // The second glow, at the bottom right, is cyan: more blue than the far area.
        QVERIFY(canvas.pixelColor(940, 550).blue() > far.blue() + 8);
    }

    void backgroundNodesMatchThePaintedBackground() {
        // The graphics card's form: an opaque mesh of cells from grid line to grid line whose
        // corners have the colour the painter paints there under the grid (the base and both
        // glows), then the grid's one-unit lines laid over it.
        const HudPainter painter = HudPainter::fromTheme(buildHudTheme(Brightness::Dark));
        const QSize size(200, 120);
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        QPainter p(&picture);
        painter.paint(p, size);
        p.end();

        const std::unique_ptr<QSGNode> root(makeHudBackgroundNode(painter, size));
        QCOMPARE(root->childCount(), 2);
        const auto *base = static_cast<QSGGeometryNode *>(root->childAtIndex(0));
        QVERIFY(!(base->material()->flags() & QSGMaterial::Blending));
        const QSGGeometry *mesh = base->geometry();
        QCOMPARE(mesh->drawingMode(), QSGGeometry::DrawTriangles);
        // Lines at x = 0, 36, ... 180 and y = 0, 36, 72, 108: 6 cells across and 4 down.
        QCOMPARE(mesh->vertexCount(), 6 * 4 * 6);
        const auto *v = mesh->vertexDataAsColoredPoint2D();
        QRectF covered;
        int worst = 0;
        for (int q = 0; q < mesh->vertexCount(); q += 6) {
            const QRectF cell(QPointF(v[q].x, v[q].y), QPointF(v[q + 4].x, v[q + 4].y));
            covered |= cell;
            // Each corner against the painted pixel just inside the cell there, off the lines.
            const int left = int(cell.left()) + 1, top = int(cell.top()) + 1;
            const int right = int(cell.right()) - 1, bottom = int(cell.bottom()) - 1;
            const QPoint inside[6] = {{left, top}, {right, top}, {left, bottom}, {right, top}, {right, bottom}, {left, bottom}};
            for (int k = 0; k < 6; ++k) {
                const QRgb painted = picture.pixel(inside[k]);
                QCOMPARE(v[q + k].a, uchar(255));
                worst = std::max({worst, qAbs(v[q + k].r - qRed(painted)), qAbs(v[q + k].g - qGreen(painted)),
                                  qAbs(v[q + k].b - qBlue(painted))});
            }
        }
        QCOMPARE(covered, QRectF(QPointF(0, 0), QSizeF(size)));
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a corner is %1 levels off the picture").arg(worst)));

        const auto *grid = static_cast<QSGGeometryNode *>(root->childAtIndex(1));
        QVERIFY(grid->material()->flags() & QSGMaterial::Blending);
        QCOMPARE(grid->geometry()->vertexCount(), (6 + 4) * 6);
        const auto *line = grid->geometry()->vertexDataAsColoredPoint2D() + 6; // the line at x = 36
        QCOMPARE(QRectF(QPointF(line[0].x, line[0].y), QPointF(line[4].x, line[4].y)), QRectF(36, 0, 1, 120));
        QCOMPARE(qRgba(line[0].r, line[0].g, line[0].b, line[0].a), qPremultiply(painter.gridColor().rgba()));
    }

    void painterRepaintsOnlyWhenAFieldChanges_data() {
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("secondary");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("repaint");
        const QColor bg = QColor::fromRgba(0xFF070A12);
        QTest::newRow("all equal") << lime << cyan << bg << true << false;
        QTest::newRow("accent") << QColor(Qt::red) << cyan << bg << true << true;
        QTest::newRow("secondary") << lime << QColor(Qt::red) << bg << true << true;
        QTest::newRow("background") << lime << cyan << QColor(Qt::white) << true << true;
        QTest::newRow("brightness") << lime << cyan << bg << false << true;
    }
    void painterRepaintsOnlyWhenAFieldChanges() {
        QFETCH(QColor, accent);
        QFETCH(QColor, secondary);
        QFETCH(QColor, background);
        QFETCH(bool, dark);
        QFETCH(bool, repaint);
        const HudPainter old(lime, cyan, QColor::fromRgba(0xFF070A12), true);
        const HudPainter made(accent, secondary, background, dark);
        QCOMPARE(made.shouldRepaint(old), repaint);

        // The item behind the screens asks for a repaint on the same rule.
        HudBackground item;
        item.setPainter(old);
        QCOMPARE(item.setPainter(made), repaint);
    }

    void neonGlowAtHalfStrength() {
        const QList<BoxShadow> glow = neonGlow(lime, 0.5);
        QCOMPARE(glow.size(), 2);
        QVERIFY(hasOpacity(glow[0].color, 0.14));
        QCOMPARE(glow[0].color.rgb(), lime.rgb());
        QCOMPARE(glow[0].blurRadius, 9.0);
        QCOMPARE(glow[0].spread, -2.0);
        QVERIFY(hasOpacity(glow[1].color, 0.06));
        QCOMPARE(glow[1].blurRadius, 18.0);
        QCOMPARE(glow[1].spread, -4.0);
        QCOMPARE(glow[0].offset, QPointF());
    }

    void panelDecoration_data() {
        QTest::addColumn<int>("brightness");
        QTest::newRow("dark") << int(Brightness::Dark);
        QTest::newRow("light") << int(Brightness::Light);
    }
    void panelDecoration() {
        QFETCH(int, brightness);
        const HudTheme theme = buildHudTheme(Brightness(brightness));
        const bool dark = brightness == int(Brightness::Dark);
        const BoxDecoration plain = hudPanel(theme, 0.8);
        QCOMPARE(plain.topRadius, 16.0);
        QCOMPARE(plain.bottomRadius, 16.0);
        QCOMPARE(plain.border.rgb(), theme.scheme.primary.rgb()); // default tint: the accent
        QVERIFY(hasOpacity(plain.border, dark ? 0.38 : 0.30));
        QCOMPARE(plain.fillStart.alpha(), 255);
        if (dark) {
            QCOMPARE(plain.shadows, neonGlow(theme.scheme.primary, 0.8));
            QVERIFY(hasOpacity(plain.fillEnd, 0.92));
        } else {
            QCOMPARE(plain.shadows.size(), 1);
            QVERIFY(hasOpacity(plain.shadows[0].color, 0.10));
            QCOMPARE(plain.shadows[0].blurRadius, 14.0);
            QCOMPARE(plain.fillEnd, theme.scheme.surface);
        }
        const QColor amber = QColor::fromRgba(palette::amber);
        const BoxDecoration tinted = hudPanel(theme, 0.5, amber);
        QCOMPARE(tinted.border.rgb(), amber.rgb());
    }

    // A box's layer is painted away from the window's thread, yet each frame shows the box as it
    // is then: the first frame, and the one after a resize.
    void aPaintedLayerShowsInTheFrameAfterEachChange() {
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(200, 200);
        GlowBox box(window.contentItem());
        box.setColor(lime);
        box.setGlowColor(cyan);
        box.setGlowStrength(1);
        box.setPosition(QPointF(40, 40));
        box.setSize(QSizeF(60, 60));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QImage shot = window.grabWindow();
        QCOMPARE(shot.pixelColor(70, 70).rgb(), lime.rgb());
        QVERIFY(shot.pixelColor(37, 70).rgb() != QColor(Qt::black).rgb()); // its glow, outside the box
        QCOMPARE(shot.pixelColor(150, 150).rgb(), QColor(Qt::black).rgb());

        box.setSize(QSizeF(120, 120));
        shot = window.grabWindow();
        QCOMPARE(shot.pixelColor(150, 150).rgb(), lime.rgb());
    }

    void glowingText() {
        const GlowTextStyle style = glowText(cyan);
        QCOMPARE(style.color, cyan);
        QCOMPARE(style.size, 22.0);
        QCOMPARE(style.weight, 800);
        QCOMPARE(style.letterSpacing, 0.3);
        QCOMPARE(style.shadowColor.rgb(), cyan.rgb());
        QVERIFY(hasOpacity(style.shadowColor, 0.55));
        QCOMPARE(style.shadowBlur, 12.0);
    }

    void blurSpreadsEvenlyWhateverTheLinePadding_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("lines without padding") << 40;
        QTest::newRow("padded lines") << 37; // an Alpha8 line is padded to 4 bytes
    }
    void blurSpreadsEvenlyWhateverTheLinePadding() {
        // An opaque stripe down the whole image: away from the top and bottom every row blurs the
        // same, and each row fades alike to both sides (lines walked with the image's own length).
        QFETCH(int, width);
        QImage image(width, 41, QImage::Format_Alpha8);
        image.fill(0);
        const int centre = 15;
        for (int y = 0; y < image.height(); ++y)
            for (int x = centre - 1; x <= centre + 1; ++x)
                image.scanLine(y)[x] = 255;
        blurAlpha(image, 3);
        const auto at = [&](int x, int y) { return int(image.constScanLine(y)[x]); };
        for (int y = 15; y <= 25; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(at(x, y), at(x, 20));
        for (int d = 1; d <= 10; ++d) {
            QCOMPARE(at(centre - d, 20), at(centre + d, 20));
            QVERIFY(at(centre + d, 20) <= at(centre + d - 1, 20));
        }
        QVERIFY(at(centre, 20) > 0 && at(centre, 20) < 255);
        QVERIFY(at(centre + 4, 20) > 0);
        QCOMPARE(at(width - 1, 20), 0);
        QVERIFY(at(centre, 0) < at(centre, 20)); // the top fades into what lies above it
    }

    // The blur against its definition, pixel by pixel: three rounds of a box mean along each row
    // and then each column, with nothing (0) beyond the edges, each mean rounded to a whole
    // number. Random content, so every window sum and edge case of the fast passes is met.
    void blurIsThreeRoundedBoxPasses_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("one pixel") << QSize(1, 1) << 3.0;
        QTest::newRow("window wider than the image") << QSize(5, 7) << 6.0;
        QTest::newRow("narrow window, padded lines") << QSize(37, 23) << 0.5;
        QTest::newRow("card shadow") << QSize(61, 58) << 8.8;
        QTest::newRow("wide glow") << QSize(90, 120) << 17.1;
        QTest::newRow("one row") << QSize(200, 1) << 4.0;
        QTest::newRow("one column") << QSize(1, 200) << 4.0;
    }
    void blurIsThreeRoundedBoxPasses() {
        QFETCH(QSize, size);
        QFETCH(qreal, sigma);
        QImage image(size, QImage::Format_Alpha8);
        QRandomGenerator random(size.width() * 1000 + size.height());
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.scanLine(y)[x] = uchar(random.bounded(4) == 0 ? 255 : random.bounded(256));

        const int r = qMax(1, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
        const int w = size.width(), h = size.height();
        std::vector<int> expected(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                expected[size_t(y * w + x)] = image.constScanLine(y)[x];
        const auto pass = [&](bool rows) {
            const std::vector<int> from = expected;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int sum = 0;
                    for (int d = -r; d <= r; ++d) {
                        const int px = rows ? x + d : x, py = rows ? y : y + d;
                        if (px >= 0 && px < w && py >= 0 && py < h)
                            sum += from[size_t(py * w + px)];
                    }
                    expected[size_t(y * w + x)] = (sum + r) / (2 * r + 1);
                }
        };
        for (int round = 0; round < 3; ++round) {
            pass(true);
            pass(false);
        }

        blurAlpha(image, sigma);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                QCOMPARE(int(image.constScanLine(y)[x]), expected[size_t(y * w + x)]);
    }

    // A box's shadow built from a shortened box is the shadow of the whole box: every pixel of
    // every channel the same as blurring the full box, whatever the size (fractions of a pixel
    // included), corners, spread, offset, blur and pixel ratio, and boxes too small to shorten.
    void aBoxShadowIsTheWholeBoxBlurred_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("rect"); // the shadow's box: the box grown by the spread, moved
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("login card's wide glow") << QSizeF(440, 560) << QRectF(-2, -2, 444, 564) << 18.0 << 18.0
                                                << 28.8 << 1.0;
        QTest::newRow("login card's near glow") << QSizeF(440, 560) << QRectF(0, 4, 440, 560) << 16.0 << 16.0
                                                << 14.4 << 1.0;
        QTest::newRow("fractions of a pixel") << QSizeF(327.5, 211.25) << QRectF(-1.5, 2.25, 330.5, 211.25)
                                              << 12.5 << 12.5 << 10.0 << 1.0;
        QTest::newRow("only the top rounded") << QSizeF(360, 300) << QRectF(0, 0, 360, 300) << 24.0 << 0.0
                                              << 16.0 << 1.0;
        QTest::newRow("square corners, no blur") << QSizeF(200, 120) << QRectF(3, 3, 200, 120) << 0.0 << 0.0
                                                 << 0.0 << 1.0;
        QTest::newRow("pixel ratio 1.5") << QSizeF(301, 180) << QRectF(-4, -4, 309, 188) << 16.0 << 16.0 << 12.0
                                         << 1.5;
        QTest::newRow("pixel ratio 2") << QSizeF(250, 400) << QRectF(0, 2, 250, 400) << 16.0 << 16.0 << 20.0
                                       << 2.0;
        QTest::newRow("a button, shorter than its blur") << QSizeF(120, 40) << QRectF(0, 0, 120, 40) << 12.0
                                                         << 12.0 << 16.0 << 1.0;
        QTest::newRow("a pill") << QSizeF(300, 36) << QRectF(-2, -2, 304, 40) << 20.0 << 20.0 << 8.0 << 1.0;
        QTest::newRow("shrunk to nothing") << QSizeF(20, 20) << QRectF(12, 12, -4, -4) << 0.0 << 0.0 << 6.0
                                           << 1.0;
    }
    void aBoxShadowIsTheWholeBoxBlurred() {
        QFETCH(QSizeF, size);
        QFETCH(QRectF, rect);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(qreal, blur);
        QFETCH(qreal, dpr);
        const QColor color(163, 230, 53, 140);
        const qreal margin = 3 * blurSigma(blur) + 8;
        const QImage whole = softShape(size, margin, blur, dpr, color, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(roundedBox(rect, top, bottom));
        });
        const QImage banded = softBox(size, margin, rect, top, bottom, blur, dpr, color);
        QCOMPARE(banded.size(), whole.size());
        QCOMPARE(banded.devicePixelRatio(), whole.devicePixelRatio());
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (banded.pixel(x, y) != whole.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("differs at %1,%2: %3 instead of %4")
                                         .arg(x).arg(y).arg(banded.pixel(x, y), 8, 16).arg(whole.pixel(x, y), 8, 16)));
    }

    void gridColumnsFollowTheWidth_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("399") << 399.0 << 1;
        QTest::newRow("400") << 400.0 << 2;
        QTest::newRow("600") << 600.0 << 3;
        QTest::newRow("800") << 800.0 << 4;
        QTest::newRow("1200") << 1200.0 << 4;
        QTest::newRow("0") << 0.0 << 1;
    }
    void gridColumnsFollowTheWidth() {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(gridColumns(width, 200), columns);
    }

    void gridRowsStretchToTheTallestCell() {
        // Five children in three columns: two rows, the second with two cards and one empty cell.
        const GridLayout g = responsiveGridLayout(624, 200, 12, {40, 90, 60, 30, 50});
        QCOMPARE(g.columns, 3);
        QCOMPARE(g.rows, 2);
        QCOMPARE(g.cellWidth, 200.0);
        QCOMPARE(g.cells.size(), 5);
        QCOMPARE(g.cells[0], QRectF(0, 0, 200, 90));
        QCOMPARE(g.cells[2], QRectF(424, 0, 200, 90));
        QCOMPARE(g.cells[3], QRectF(0, 102, 200, 50));
        QCOMPARE(g.cells[4], QRectF(212, 102, 200, 50)); // same width as a full row's cell
        QCOMPARE(g.height, 152.0);

        const GridLayout none = responsiveGridLayout(624, 200, 12, {});
        QCOMPARE(none.rows, 0);
        QCOMPARE(none.height, 0.0);
    }

    void gridItemPlacesItsChildren() {
        struct Grid : ResponsiveGrid {
            using ResponsiveGrid::updatePolish; // no window here to polish it
        } grid;
        grid.setWidth(624);
        QList<QQuickItem *> cells;
        for (int i = 0; i < 5; ++i) {
            auto *cell = new QQuickItem(&grid);
            cell->setParentItem(&grid);
            cell->setImplicitHeight(20 + 10 * i);
            cells << cell;
        }
        grid.updatePolish();
        QCOMPARE(grid.columns(), 3);
        QCOMPARE(cells[1]->size(), QSizeF(200, 40)); // stretched to the row's tallest
        QCOMPARE(cells[4]->position(), QPointF(212, 52));
        QCOMPARE(cells[4]->size(), QSizeF(200, 60));
        QCOMPARE(grid.implicitHeight(), 112.0);
    }

    void statCardLabelAndTint() {
        selectHudStyle();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(
            "import Delivery\n"
            "StatCard { width: 180; label: 'Cash to hand back at the store today'; value: '1,250';"
            " icon: 'inbox' }\n",
            QUrl());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> card(component.create());
        QVERIFY(card);
        QCOMPARE(card->property("tint").value<QColor>(), lime); // no tint given: lime
        auto *label = card->findChild<QQuickItem *>(QStringLiteral("stat-label"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QStringLiteral("CASH TO HAND BACK AT THE STORE TODAY"));
        QCOMPARE(label->property("lineCount").toInt(), 1);
        QVERIFY(label->property("truncated").toBool()); // ends in an ellipsis
    }

    // A list view places a card as tall as it is when made, and when scrolling up it fills in
    // cards above what it shows: a card that grew only at a later layout (its row of chips) was
    // let go and made again, for ever, and the window hung while its memory grew. A card is as
    // tall as soon as its width is set as after the window has laid it out.
    void aJobsCardIsWholeAsSoonAsItsWidthIsSet() {
        selectHudStyle();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Delivery\n"
                          "JobsCard { icon: 'lorry'; chevron: true; title: 'KV-20001 · Customer no. 1';"
                          " subtitle: '1, 4th Main Road, Koramangala · Bengaluru';"
                          " chips: [{ text: '₹251 to collect', color: '#FFB23F' },"
                          "         { text: 'Code sent', color: '#22D3EE' }] }\n",
                          QUrl());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(card);
        for (const qreal width : {760.0, 300.0, 180.0}) {
            card->setWidth(width);
            const qreal asMade = card->implicitHeight();
            QQuickWindow window;
            window.resize(800, 600);
            QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
            card->setParentItem(window.contentItem());
            window.show();
            QVERIFY(drawn.wait()); // the window laid out (polished) everything before drawing
            QCOMPARE(card->implicitHeight(), asMade);
            card->setParentItem(nullptr);
        }
    }
};

QTEST_MAIN(TestHud)
#include "tst_hud.moc"
