// Page zoom's transformation: 100 % to the largest magnification, the page always covering the
// view, the current scale that moves only by more than 0.01, the badge text, the wheel, and the
// push hook that does nothing.
#include "link/velk_push.h"
#include "link/velk_zoom.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestVelkZoom : public QObject {
    Q_OBJECT

    std::unique_ptr<VelkZoomState> m_zoom;

    void expectShift(QPointF shift) {
        QVERIFY2(qFuzzyCompare(m_zoom->shift().x() + 1, shift.x() + 1) &&
                     qFuzzyCompare(m_zoom->shift().y() + 1, shift.y() + 1),
                 qPrintable(u"shift %1,%2"_s.arg(m_zoom->shift().x()).arg(m_zoom->shift().y())));
    }

private Q_SLOTS:
    void init() {
        m_zoom = std::make_unique<VelkZoomState>();
        m_zoom->setViewWidth(400);
        m_zoom->setViewHeight(800);
    }

    void theBadgeReadsTheRoundedScale_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("150 %") << 1.5 << u"150%  →  100%"_s;
        QTest::newRow("half rounds away from zero") << 1.235 << u"124%  →  100%"_s;
        QTest::newRow("below half rounds down") << 2.344 << u"234%  →  100%"_s;
        QTest::newRow("400 %") << 4.0 << u"400%  →  100%"_s;
    }
    void theBadgeReadsTheRoundedScale() {
        QFETCH(qreal, scale);
        QFETCH(QString, text);
        QCOMPARE(VelkZoomState::badgeTextFor(scale), text);
    }

    // No badge and no panning up to 101 %; a scale that moves by 0.01 or less changes nothing
    // that follows it, a pan neither.
    void theScaleMovesOnlyBeyondTheThreshold() {
        QSignalSpy scale(m_zoom.get(), &VelkZoomState::scaleChanged);
        QSignalSpy matrix(m_zoom.get(), &VelkZoomState::matrixChanged);
        m_zoom->zoomBy(1.008, QPointF(200, 400));
        QCOMPARE(matrix.count(), 1);
        QCOMPARE(scale.count(), 0);
        QCOMPARE(m_zoom->scale(), 1.0);
        QVERIFY(!m_zoom->zoomed());

        m_zoom->zoomBy(1.5 / 1.008, QPointF(200, 400)); // to 150 %
        QCOMPARE(scale.count(), 1);
        QCOMPARE(m_zoom->badgeText(), u"150%  →  100%"_s);
        QVERIFY(m_zoom->zoomed());

        m_zoom->panBy(QPointF(-30, -40));
        m_zoom->zoomBy(1.505 / 1.5, QPointF(10, 10));
        QCOMPARE(scale.count(), 1); // 150.5 % is still shown as 150 %
        QCOMPARE(m_zoom->badgeText(), u"150%  →  100%"_s);
        m_zoom->zoomBy(1.52 / 1.505, QPointF(10, 10));
        QCOMPARE(scale.count(), 2);
        QCOMPARE(m_zoom->badgeText(), u"152%  →  100%"_s);

        m_zoom->setMatrix(QMatrix4x4()); // back to 101 % or less: no badge
        m_zoom->zoomBy(1.01, QPointF());
        QVERIFY(!m_zoom->zoomed());
    }

    void theScaleStaysBetween100And400() {
        m_zoom->zoomBy(0.5, QPointF(100, 100));
        QCOMPARE(m_zoom->matrixScale(), 1.0);
        expectShift(QPointF());
        m_zoom->zoomBy(10, QPointF(100, 100));
        QCOMPARE(m_zoom->matrixScale(), 4.0);
        QCOMPARE(m_zoom->scale(), 4.0);
        m_zoom->zoomBy(1.2, QPointF(100, 100));
        QCOMPARE(m_zoom->matrixScale(), 4.0);
        // A larger magnification given by the wrapper is the limit instead.
        m_zoom->setMaxScale(2);
        QCOMPARE(m_zoom->matrixScale(), 2.0);
        QMatrix4x4 shrunk;
        shrunk.scale(0.5f);
        m_zoom->setMatrix(shrunk);
        QCOMPARE(m_zoom->matrixScale(), 1.0);
    }

    // The point under the fingers stays under them; the magnified page never shows past the
    // view's edges, however far it is dragged.
    void zoomKeepsTheFocalPointAndThePageCoversTheView() {
        m_zoom->zoomBy(2, QPointF(100, 200));
        expectShift(QPointF(-100, -200));
        const QPointF stays = m_zoom->matrix().map(QPointF(100, 200));
        QVERIFY(qAbs(stays.x() - 100) < 1e-3 && qAbs(stays.y() - 200) < 1e-3);
        m_zoom->panBy(QPointF(500, 500));
        expectShift(QPointF(0, 0));
        m_zoom->panBy(QPointF(-5000, -5000));
        expectShift(QPointF(-400, -800)); // the right and bottom edges meet the view's
        m_zoom->zoomBy(0.5, QPointF(0, 0));
        expectShift(QPointF(0, 0));
    }

    void resetGoesBackTo100WithNoShift() {
        m_zoom->zoomBy(3, QPointF(300, 600));
        m_zoom->panBy(QPointF(20, 20));
        QSignalSpy scale(m_zoom.get(), &VelkZoomState::scaleChanged);
        m_zoom->reset();
        QCOMPARE(m_zoom->matrix(), QMatrix4x4());
        QCOMPARE(m_zoom->scale(), 1.0);
        QVERIFY(!m_zoom->zoomed());
        QCOMPARE(scale.count(), 1);
    }

    void aPinchStepFollowsTheFingers() {
        m_zoom->pinchStep(2, QPointF(200, 400), QPointF());
        QCOMPARE(m_zoom->matrixScale(), 2.0);
        expectShift(QPointF(-200, -400));
        m_zoom->pinchStep(1, QPointF(210, 380), QPointF(10, -20)); // both fingers move together
        expectShift(QPointF(-190, -420));
    }

    // The wheel as a desktop has it: only with Ctrl held (also a Windows trackpad's pinch) does
    // it zoom, around the pointer; without, it never zooms, and pans the page only while it is
    // magnified (a notch by three lines, a trackpad by its pixels).
    void theWheelZoomsOnlyWithCtrl_data() {
        QTest::addColumn<qreal>("startScale"); // magnified around the top left first
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("shift");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("notch up") << 1.0 << QPoint(0, 120) << QPoint() << none << false << 1.0 << QPointF();
        QTest::newRow("fast notches up")
            << 1.0 << QPoint(0, 960) << QPoint() << none << false << 1.0 << QPointF();
        QTest::newRow("notch down") << 1.0 << QPoint(0, -120) << QPoint() << none << false << 1.0
                                    << QPointF();
        QTest::newRow("trackpad at 100 %")
            << 1.0 << QPoint(0, 40) << QPoint(0, 30) << none << false << 1.0 << QPointF();
        QTest::newRow("Ctrl notch up")
            << 1.0 << QPoint(0, 120) << QPoint() << ctrl << true << 1.2 << QPointF(-20, -20);
        QTest::newRow("Ctrl notch down")
            << 1.2 << QPoint(0, -120) << QPoint() << ctrl << true << 1.0 << QPointF();
        QTest::newRow("Windows trackpad pinch")
            << 2.0 << QPoint(0, 240) << QPoint(0, 30) << ctrl << true << 2.88 << QPointF(-44, -44);
        QTest::newRow("magnified, notch down pans")
            << 2.0 << QPoint(0, -120) << QPoint() << none << true << 2.0 << QPointF(0, -60);
        QTest::newRow("magnified, trackpad pans")
            << 2.0 << QPoint(0, -40) << QPoint(-6, -30) << none << true << 2.0 << QPointF(-6, -30);
    }
    void theWheelZoomsOnlyWithCtrl() {
        QFETCH(qreal, startScale);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(int, modifiers);
        QFETCH(bool, taken);
        QFETCH(qreal, scale);
        QFETCH(QPointF, shift);
        m_zoom->zoomBy(startScale, QPointF(0, 0));
        QCOMPARE(m_zoom->wheel(QPointF(100, 100), angle, pixels, modifiers), taken);
        QVERIFY2(qFuzzyCompare(m_zoom->matrixScale(), scale),
                 qPrintable(QString::number(m_zoom->matrixScale())));
        expectShift(shift);
    }

    // What the keyboard's focus reaches on the magnified page is panned into sight, no further
    // than needed; at 100 % there is nothing to pan.
    void theFocusIsPannedIntoSight() {
        m_zoom->show(QRectF(500, 100, 50, 50));
        expectShift(QPointF());
        m_zoom->zoomBy(2, QPointF(0, 0));
        m_zoom->show(QRectF(100, 100, 50, 50)); // already in sight
        expectShift(QPointF());
        m_zoom->show(QRectF(500, 900, 50, 40)); // right of and below the view
        expectShift(QPointF(-150, -140));
        m_zoom->show(QRectF(-100, 20, 50, 50)); // left of it
        expectShift(QPointF(-50, -140));
        m_zoom->show(QRectF(10, -300, 500, 50)); // wider than the view: its left edge first
        expectShift(QPointF(-60, 0));
    }

    void aSmallerWindowKeepsThePageCovered() {
        m_zoom->zoomBy(2, QPointF(400, 800));
        expectShift(QPointF(-400, -800));
        m_zoom->setViewWidth(300);
        m_zoom->setViewHeight(500);
        expectShift(QPointF(-300, -500));
    }

    void pushStartsAndDoesNothing() {
        const std::optional<QString> result = testing::await(VelkPush::start());
        QVERIFY(!result.has_value());
    }
};

QTEST_MAIN(TestVelkZoom)
#include "tst_velk_zoom.moc"
