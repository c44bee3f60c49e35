// How the placements host shares its height: both strips together within 30 %, a small strip
// leaving its unused share to the other; and the page kept in place under a resting pointer when
// a strip shrinks, until the pointer moves on or leaves.
#include "link/velk_places_room.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

class TestVelkPlacesRoom : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickItem> m_host;
    std::unique_ptr<VelkPlacesRoom> m_room;

private Q_SLOTS:
    void init() {
        m_host = std::make_unique<QQuickItem>();
        m_host->setSize(QSizeF(400, 1000));
        m_room = std::make_unique<VelkPlacesRoom>();
        m_room->setHost(m_host.get());
    }

    void theStripsShareAtMost30PercentTogether_data() {
        QTest::addColumn<qreal>("topWanted");
        QTest::addColumn<qreal>("bottomWanted");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::newRow("no strips") << 0.0 << 0.0 << 1000.0 << 0.0 << 0.0;
        QTest::newRow("both fit") << 100.0 << 150.0 << 1000.0 << 100.0 << 150.0;
        QTest::newRow("exactly 30 %") << 120.0 << 180.0 << 1000.0 << 120.0 << 180.0;
        QTest::newRow("a tall top strip alone") << 500.0 << 0.0 << 1000.0 << 300.0 << 0.0;
        QTest::newRow("a tall bottom strip alone") << 0.0 << 400.0 << 1000.0 << 0.0 << 300.0;
        QTest::newRow("a small top leaves its share to the bottom")
            << 100.0 << 400.0 << 1000.0 << 100.0 << 200.0;
        QTest::newRow("a small bottom leaves its share to the top")
            << 400.0 << 120.0 << 1000.0 << 180.0 << 120.0;
        QTest::newRow("both tall: half each") << 400.0 << 500.0 << 1000.0 << 150.0 << 150.0;
        QTest::newRow("eight items in a 720 window") << 700.0 << 520.0 << 720.0 << 108.0 << 108.0;
        QTest::newRow("no height") << 100.0 << 100.0 << 0.0 << 0.0 << 0.0;
    }
    void theStripsShareAtMost30PercentTogether() {
        QFETCH(qreal, topWanted);
        QFETCH(qreal, bottomWanted);
        QFETCH(qreal, height);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        const VelkStripHeights heights = VelkPlacesRoom::heightsFor(topWanted, bottomWanted, height);
        QCOMPARE(heights.top, top);
        QCOMPARE(heights.bottom, bottom);
        QVERIFY(heights.top + heights.bottom <= height * VelkPlacesRoom::share + 1e-9);
    }

    void thePageTakesTheRestBetweenTheStrips() {
        m_room->setTopWanted(500);
        m_room->setBottomWanted(100);
        QCOMPARE(m_room->topHeight(), 200.0);
        QCOMPARE(m_room->bottomHeight(), 100.0);
        QCOMPARE(m_room->pageTop(), 200.0);
        QCOMPARE(m_room->pageBottom(), 900.0);
        m_host->setHeight(600); // a smaller window
        QCOMPARE(m_room->topHeight(), 90.0);
        QCOMPARE(m_room->pageBottom(), 510.0);
    }

    // An item of the top strip closed with the mouse: the page stays where it was while the
    // pointer rests (a drift of a few units included), then eases up once it moves on.
    void thePageWaitsForTheRestingPointerToMove() {
        m_room->setTopWanted(200);
        m_room->pointerAt(QPointF(380, 20)); // on the item's close button
        m_room->setTopWanted(90);
        QCOMPARE(m_room->topHeight(), 90.0);
        QCOMPARE(m_room->pageTop(), 200.0);
        QVERIFY(!m_room->easing());
        m_room->pointerAt(QPointF(382, 22));
        QCOMPARE(m_room->pageTop(), 200.0);
        QSignalSpy moved(m_room.get(), &VelkPlacesRoom::changed);
        m_room->pointerAt(QPointF(300, 60));
        QCOMPARE(m_room->pageTop(), 90.0);
        QVERIFY(m_room->easing());
        QCOMPARE(moved.count(), 1);
        // The next change is not eased.
        m_room->setTopWanted(150);
        QCOMPARE(m_room->pageTop(), 150.0);
        QVERIFY(!m_room->easing());
    }

    void aBottomStripThatShrinksLeavesThePageAsItWas() {
        m_room->setBottomWanted(150);
        QCOMPARE(m_room->pageBottom(), 850.0);
        m_room->pointerAt(QPointF(380, 860));
        m_room->setBottomWanted(40);
        QCOMPARE(m_room->bottomHeight(), 40.0);
        QCOMPARE(m_room->pageBottom(), 850.0);
        m_room->pointerLeft(); // the pointer left the window
        QCOMPARE(m_room->pageBottom(), 960.0);
        QVERIFY(m_room->easing());
    }

    // Items of the top strip closed: the bottom strip, which could now take a larger share,
    // waits with the page until the pointer moves on.
    void theOtherStripWaitsWithThePage() {
        m_room->setTopWanted(400);
        m_room->setBottomWanted(500);
        QCOMPARE(m_room->topHeight(), 150.0);
        QCOMPARE(m_room->bottomHeight(), 150.0);
        m_room->pointerAt(QPointF(380, 20));
        m_room->setTopWanted(50);
        QCOMPARE(m_room->topHeight(), 50.0);
        QCOMPARE(m_room->bottomHeight(), 150.0);
        QCOMPARE(m_room->pageTop(), 150.0);
        QCOMPARE(m_room->pageBottom(), 850.0);
        m_room->pointerAt(QPointF(200, 300));
        QCOMPARE(m_room->bottomHeight(), 250.0);
        QCOMPARE(m_room->pageTop(), 50.0);
        QCOMPARE(m_room->pageBottom(), 750.0);
    }

    // Without a pointer over the window (keyboard, touch) the page follows at once; while held,
    // a strip grows back no further than it was; a new window size ends a hold.
    void whenThePageFollowsAtOnce() {
        m_room->setTopWanted(200);
        m_room->setTopWanted(100);
        QCOMPARE(m_room->pageTop(), 100.0);
        QVERIFY(!m_room->easing());

        m_room->pointerAt(QPointF(10, 10));
        m_room->setTopWanted(60);
        QCOMPARE(m_room->pageTop(), 100.0);
        m_room->setTopWanted(80); // grows again, still within the held place
        QCOMPARE(m_room->pageTop(), 100.0);
        m_room->setTopWanted(140); // past it: the strip scrolls within what it had
        QCOMPARE(m_room->topHeight(), 100.0);
        QCOMPARE(m_room->pageTop(), 100.0);
        m_room->setTopWanted(50);
        QCOMPARE(m_room->pageTop(), 100.0);
        m_host->setHeight(900);
        QCOMPARE(m_room->pageTop(), 50.0);
    }
};

QTEST_MAIN(TestVelkPlacesRoom)
#include "tst_velk_places_room.moc"
