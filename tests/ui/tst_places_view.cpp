// The page wrapper through the real root view, offscreen, with real input events: the placement
// strips around the page and the pop-up over it, and the page zoom around the page stack (Ctrl +
// wheel, a plain wheel that never zooms, drag, a two-finger pinch on a touch screen, the reset
// badge), with the sheets and dialogs
// opened over the pages magnified with them.
#include "core/detach.h"
#include "link/velk_zoom.h"
#include "main.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scene.h"
#include "support/scripted_server.h"
#include "ui/focus_chain.h"

#include <QAccessible>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testing::await;
using namespace Qt::StringLiterals;

namespace {

const QString kPlacements = u"/api/v1/apps/placements"_s;

QByteArray reply(const QByteArray &items) {
    return "{\"ok\":true,\"items\":" + items + "}";
}

const QByteArray kTop =
    "{\"id\":\"top-1\",\"pos\":\"top\",\"title\":\"Rain this evening\",\"text\":\"Ride slow.\", "
    "\"label\":\"Safety "
    "tips\",\"url\":\"https://kalivo.example/help/\",\"bg1\":\"#0E7490\",\"bg2\":\"#155E75\"}";
const QByteArray kBottom = "{\"id\":\"bottom-1\",\"pos\":\"bottom\",\"type\":\"quote\",\"text\":\"Every "
                           "parcel counts.\",\"by\":\"Store\"}";
const QByteArray kPopup1 = "{\"id\":\"pop-1\",\"pos\":\"popup\",\"title\":\"First\",\"text\":\"One\"}";
const QByteArray kPopup2 = "{\"id\":\"pop-2\",\"pos\":\"popup\",\"type\":\"countdown\",\"title\":\"Bonus "
                           "ends in\", \"until\":\"2026-12-17T16:35\",\"after\":\"Ended\"}";

} // namespace

class TestPlacesView : public QObject {
    Q_OBJECT

    QTemporaryDir m_views;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;
    quint64 m_wheelTime = 1000;

    QString view(const char *name) const {
        return QUrl::fromLocalFile(m_views.filePath(QLatin1String(name) + u".qml"_s)).toString();
    }
    QQuickItem *find(const QString &name) const {
        QQuickItem *found = testing::findItem(m_run->rootItem, name);
        return found ? found : m_run->rootItem->findChild<QQuickItem *>(name);
    }
    QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    bool shown(const char *name) const {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    QRectF sceneRect(QQuickItem *item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    VelkZoomState *zoom() const { return m_run->rootItem->findChild<VelkZoomState *>(u"velk-zoom-state"_s); }
    void frame() {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QVERIFY(frames.wait(2000));
    }

    void start(const QByteArray &items) {
        m_server->on("GET", kPlacements, ScriptedReply::json(200, reply(items)));
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        m_run = await(std::move(started));
        QTRY_VERIFY(!m_server->requests("GET", kPlacements).isEmpty());
        QTest::qWait(100); // the answer is in
    }
    // A page over the first screen that counts the taps and scrolls a tall list.
    QQuickItem *pushTestPage() {
        startDetached(m_run->navigator.push(view("TestPage")), "test page");
        QDeadlineTimer deadline(5000);
        while ((!find("test-view") || find("pages")->property("busy").toBool()) && !deadline.hasExpired())
            QTest::qWait(20);
        return find("test-view");
    }
    void wheel(QPointF at, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // A list scrolls only by wheel events that come one after the other in time.
        m_wheelTime += 50;
        event.setTimestamp(m_wheelTime);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    void drag(QPoint from, QPoint by) {
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, from);
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(m_window.get(), from + by * i / steps, 16);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, from + by, 16);
    }

private Q_SLOTS:
    void initTestCase() {
        QFile page(m_views.filePath(u"TestPage.qml"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(
            "import QtQuick\n"
            "Rectangle { id: page; objectName: 'test-view'; property var app; property var controller;"
            " property int request; property int taps: 0; property int refreshes: 0; color: 'teal'\n"
            "  function refresh() { refreshes++ }\n"
            "  MouseArea { objectName: 'test-tap'; x: 0; y: 0; width: parent.width; height: 200;"
            " onClicked: page.taps++ }\n"
            "  Flickable { objectName: 'test-list'; y: 220; width: parent.width; height: 300;"
            " contentHeight: 3000; Rectangle { width: 50; height: 3000; color: 'gold' } }\n"
            "  Item { objectName: 'test-stop'; y: 540; width: 20; height: 20; activeFocusOnTab: true }\n"
            "}\n");
    }

    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->setFallback(ScriptedReply::empty(404));
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
    }

    // Without placements the page fills the window and keeps its own system areas.
    void withoutPlacementsThePageIsAlone() {
        start("[]");
        QQuickItem *host = find("velk-places-host");
        host->setProperty("systemTop", 24);
        host->setProperty("systemBottom", 16);
        QVERIFY(!shown("velk-places-top") && !shown("velk-places-bottom") && !find("velk-places-popup"));
        QCOMPARE(sceneRect(find("velk-places-page")), QRectF(0, 0, 420, 820));
        QCOMPARE(sceneRect(find("screen")), QRectF(0, 0, 420, 820));
        QCOMPARE(host->property("pageTop").toReal(), 24.0);
        QCOMPARE(host->property("pageBottom").toReal(), 16.0);
    }

    // A top strip only: the page starts under it and is told there is no top system area; the
    // bottom one stays its own. The strip keeps clear of the top system area.
    void aTopStripOnly() {
        start("[" + kTop + "]");
        QQuickItem *host = find("velk-places-host");
        host->setProperty("systemTop", 24);
        host->setProperty("systemBottom", 16);
        QTRY_VERIFY(shown("velk-places-top"));
        QVERIFY(!shown("velk-places-bottom"));
        QQuickItem *strip = find("velk-places-top");
        const QRectF page = sceneRect(find("velk-places-page"));
        QCOMPARE(page.top(), sceneRect(strip).bottom());
        QCOMPARE(page.bottom(), 820.0);
        QCOMPARE(host->property("pageTop").toReal(), 0.0);
        QCOMPARE(host->property("pageBottom").toReal(), 16.0);
        QVERIFY(sceneRect(find("velk-place-top-1")).top() >= 24);
        // Its button opens its link outside the application.
        QVERIFY(testing::click(*m_window, find("velk-place-top-1-button")));
        QTRY_COMPARE(m_device->urls->opened, QList<QUrl>{QUrl(u"https://kalivo.example/help/"_s)});
    }

    // The two strips together never take more than 30 % of the window, so the page keeps at
    // least 70 %; what does not fit scrolls inside each strip.
    void bothStripsTogetherKeepTo30Percent() {
        QByteArray many = "[";
        for (int i = 0; i < 8; ++i)
            many += "{\"id\":\"t" + QByteArray::number(i) +
                    "\",\"pos\":\"top\",\"title\":\"A long title that takes its room\",\"text\":\"And a "
                    "body.\"},";
        for (int i = 0; i < 4; ++i)
            many += "{\"id\":\"b" + QByteArray::number(i) +
                    "\",\"pos\":\"bottom\",\"title\":\"Another long title\",\"text\":\"With a body.\"},";
        start(many + kBottom + "]");
        QTRY_VERIFY(shown("velk-places-top") && shown("velk-places-bottom"));
        QQuickItem *top = find("velk-places-top");
        QQuickItem *bottom = find("velk-places-bottom");
        QTRY_VERIFY(top->height() + bottom->height() <= 820 * 0.3 + 0.5);
        QVERIFY(top->height() > 100 && bottom->height() > 100); // each its half
        const QRectF page = sceneRect(find("velk-places-page"));
        QVERIFY(page.height() >= 820 * 0.7 - 0.5);
        QCOMPARE(page.top(), top->height());
        QCOMPARE(page.bottom(), sceneRect(bottom).top());
        QCOMPARE(sceneRect(bottom).bottom(), 820.0);
    }

    // The top strip's last item closed with the mouse: the page stays where it was, so a second
    // click on the same spot lands on nothing instead of what moved up under it; once the pointer
    // moves on, the page takes the room.
    void closingAStripKeepsThePageStillUnderTheRestingPointer() {
        start("[" + kTop + "]");
        QQuickItem *page = pushTestPage();
        QTRY_VERIFY(shown("velk-places-top"));
        frame();
        const qreal pageTop = sceneRect(find("velk-places-page")).top();
        QVERIFY(pageTop > 60);
        QQuickItem *close = find("velk-place-close-top-1");
        const QPoint at = sceneRect(close).center().toPoint();
        QTest::mouseMove(m_window.get(), at);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!shown("velk-places-top"));
        QCOMPARE(sceneRect(find("velk-places-page")).top(), pageTop);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at); // delivered at once
        QCOMPARE(page->property("taps").toInt(), 0);

        QTest::mouseMove(m_window.get(), at + QPoint(-30, 40));
        QTRY_COMPARE(sceneRect(find("velk-places-page")).top(), 0.0);
        QTRY_COMPARE(sceneRect(find("velk-places-page")).height(), 820.0);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(page->property("taps").toInt(), 1);
    }

    // While a dialog is open the strips are dimmed and take no input, like the page beneath: their
    // buttons open nothing, and a press on them is a press beside the dialog, which closes it.
    void stripsAreDimmedAndInertWhileADialogIsOpen() {
        start("[" + kTop + "]");
        QTRY_VERIFY(shown("velk-places-top"));
        QVERIFY(!shown("velk-places-top-veil"));
        startDetached(m_run->navigator.openDialog(view("TestPage")), "dialog");
        QTRY_VERIFY(shown("dialog-frame"));
        QTRY_VERIFY(shown("velk-places-top-veil"));
        QVERIFY(testing::click(*m_window, find("velk-place-top-1-button")));
        QTRY_VERIFY(!find("dialog-frame"));
        QVERIFY(m_device->urls->opened.isEmpty());
        QTRY_VERIFY(!shown("velk-places-top-veil"));
        QVERIFY(testing::click(*m_window, find("velk-place-top-1-button")));
        QTRY_COMPARE(m_device->urls->opened.size(), 1);
    }

    // While a dialog is open the zoom's badge is dimmed and takes no input, like the page: a
    // click on it leaves the magnification and is a press beside the dialog, which closes it.
    void theZoomBadgeIsDimmedAndInertWhileADialogIsOpen() {
        start("[]");
        pushTestPage();
        zoom()->zoomBy(2, QPointF());
        QTRY_VERIFY(shown("velk-zoom-reset"));
        QVERIFY(!shown("velk-zoom-reset-veil"));
        startDetached(m_run->navigator.openDialog(view("TestPage")), "dialog");
        QTRY_VERIFY(shown("dialog-frame"));
        QTRY_VERIFY(shown("velk-zoom-reset-veil"));
        QCOMPARE(sceneRect(find("velk-zoom-reset-veil")), sceneRect(find("velk-zoom-reset")));
        QVERIFY(testing::click(*m_window, find("velk-zoom-reset")));
        QTRY_VERIFY(!find("dialog-frame"));
        QCOMPARE(zoom()->matrixScale(), 2.0);
        QVERIFY(shown("velk-zoom-reset"));
        QTRY_VERIFY(!shown("velk-zoom-reset-veil"));
        QVERIFY(testing::click(*m_window, find("velk-zoom-reset")));
        QTRY_VERIFY(!shown("velk-zoom-reset"));
        QCOMPARE(zoom()->matrix(), QMatrix4x4());
    }

    // Two pop-ups: the first shows; the dimmed window takes every tap; its close button shows the
    // second at once; closing that ends the pop-up and the page can be used again.
    void popUpsShowOneAtATimeOverAVeilThatTakesEveryTap() {
        start("[" + kPopup1 + "," + kPopup2 + "]");
        QQuickItem *page = pushTestPage();
        QTRY_VERIFY(shown("velk-places-popup"));
        QVERIFY(shown("velk-place-pop-1") && !find("velk-place-pop-2"));
        // The close button is described as "Close" to accessibility services.
        QAccessibleInterface *close = QAccessible::queryAccessibleInterface(find("velk-place-close-pop-1"));
        QVERIFY(close);
        QCOMPARE(close->text(QAccessible::Name), u"Close"_s);
        QVERIFY(testing::click(*m_window, find("test-tap")));
        QTest::qWait(100);
        QCOMPARE(page->property("taps").toInt(), 0);

        QVERIFY(testing::click(*m_window, find("velk-place-close-pop-1")));
        QTRY_VERIFY(shown("velk-place-pop-2"));
        QCOMPARE(find("velk-place-pop-2-countdown")->property("text").toString(), u"1d 2h 5m"_s);
        QVERIFY(testing::click(*m_window, find("velk-place-close-pop-2")));
        QTRY_VERIFY(!shown("velk-places-popup"));
        QVERIFY(testing::click(*m_window, find("test-tap")));
        QTRY_COMPARE(page->property("taps").toInt(), 1);
        QCOMPARE(m_device->prefs->values.value(u"velk.places.closed.pop-1"_s).toString(), u"2026-12-16"_s);
    }

    // The keyboard as well: the pop-up takes the focus when it shows, Tab goes round its own
    // controls (here its close button alone) and never into the page beneath, and Space on the
    // close button shows the next one.
    void thePopUpHoldsTheKeyboard() {
        start("[" + kPopup1 + "," + kPopup2 + "]");
        QQuickItem *page = pushTestPage();
        QTRY_VERIFY(shown("velk-places-popup"));
        QQuickItem *popup = find("velk-places-popup");
        QTRY_VERIFY(popup->hasActiveFocus());
        QQuickItem *close = find("velk-place-close-pop-1");
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
            QTRY_COMPARE(m_window->activeFocusItem(), close);
        }
        QTest::keyClick(m_window.get(), Qt::Key_Backtab);
        QCOMPARE(m_window->activeFocusItem(), close);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(shown("velk-place-pop-2"));
        QVERIFY(FocusChain::within(popup, m_window->activeFocusItem()));
        QVERIFY(!FocusChain::within(page, m_window->activeFocusItem()));
    }

    // While a pop-up shows, the page's own keys wait: Escape, Alt+Left and Backspace do not go
    // back beneath it, F5 and Ctrl+R do not fetch it again, and Escape leaves the pop-up too (its
    // close button is the one way out). A dialog opened beneath it meanwhile gets the keyboard only
    // once the pop-up ends; then the dialog's keys and, after it, the page's work again.
    void thePagesKeysWaitWhileAPopUpShows() {
        start("[" + kPopup1 + "]");
        QQuickItem *page = pushTestPage();
        QTRY_VERIFY(shown("velk-places-popup"));
        QQuickItem *popup = find("velk-places-popup");
        QTRY_VERIFY(popup->hasActiveFocus());
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> pageKeys = {{Qt::Key_Escape, Qt::NoModifier},
                                                                       {Qt::Key_Left, Qt::AltModifier},
                                                                       {Qt::Key_Backspace, Qt::NoModifier},
                                                                       {Qt::Key_F5, Qt::NoModifier},
                                                                       {Qt::Key_R, Qt::ControlModifier}};
        for (const auto &[key, modifiers] : pageKeys)
            QTest::keyClick(m_window.get(), key, modifiers);
        QCOMPARE(find("pages")->property("depth").toInt(), 1);
        QCOMPARE(page->property("refreshes").toInt(), 0);
        QVERIFY(shown("velk-place-pop-1"));

        startDetached(m_run->navigator.openDialog(view("TestPage")), "dialog");
        QTRY_VERIFY(shown("dialog-frame"));
        QQuickItem *layer = find("dialog-frame")->parentItem();
        QVERIFY(FocusChain::within(popup, m_window->activeFocusItem()));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(shown("dialog-frame"));
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QCOMPARE(m_window->activeFocusItem(), find("velk-place-close-pop-1"));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(!find("velk-places-popup"));
        QTRY_VERIFY(FocusChain::within(layer, m_window->activeFocusItem()));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!find("dialog-frame"));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QCOMPARE(page->property("refreshes").toInt(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(find("pages")->property("depth").toInt(), 0);
    }

    // Ctrl + wheel magnifies around the pointer; the badge shows the magnification 6 units under
    // the top strip and taps back to 100 %.
    void ctrlWheelZoomsAndTheBadgeResets() {
        start("[" + kTop + "]");
        pushTestPage();
        QTRY_VERIFY(shown("velk-places-top"));
        QVERIFY(!shown("velk-zoom-reset"));
        const QRectF page = sceneRect(find("velk-places-page"));
        const QPointF at = page.topLeft() + QPointF(100, 100);
        wheel(at, 120, Qt::ControlModifier);
        wheel(at, 120, Qt::ControlModifier);
        QTRY_VERIFY(shown("velk-zoom-reset"));
        QCOMPARE(zoom()->badgeText(), u"144%  →  100%"_s);
        frame();
        QQuickItem *badge = find("velk-zoom-reset");
        QCOMPARE(badge->property("text").toString(), u"144%  →  100%"_s);
        QCOMPARE(sceneRect(badge).top(), page.top() + 6);
        QCOMPARE(sceneRect(badge).right(), 420.0 - 10);
        // The point under the pointer stays under it.
        QQuickItem *tap = find("test-tap");
        QCOMPARE(tap->mapToScene(tap->mapFromScene(at)), at);
        QVERIFY(sceneRect(tap).width() > 420 * 1.4);

        QVERIFY(testing::click(*m_window, badge));
        QTRY_VERIFY(!shown("velk-zoom-reset"));
        QCOMPARE(zoom()->matrix(), QMatrix4x4());
        QCOMPARE(sceneRect(tap).width(), 420.0);
    }

    // A plain wheel never zooms: rolled fast up past the top of a list, or over a part of the page
    // that does not scroll, the magnification stays at 100 %; the list still scrolls with it.
    void aPlainWheelNeverZooms() {
        start("[]");
        pushTestPage();
        QQuickItem *list = find("test-list");
        const QPointF inList = sceneRect(list).center();
        for (int notch = 0; notch < 12; ++notch) {
            wheel(inList, 120);
            wheel(sceneRect(find("test-tap")).center(), 120);
        }
        wheel(inList, -360);
        QTRY_VERIFY(list->property("contentY").toReal() > 0);
        QCOMPARE(zoom()->matrix(), QMatrix4x4());
        QVERIFY(!shown("velk-zoom-reset"));
    }

    // Ctrl + wheel over a list zooms the page; the list under the pointer does not scroll.
    void ctrlWheelOverAListZoomsInsteadOfScrolling() {
        start("[]");
        pushTestPage();
        QQuickItem *list = find("test-list");
        const QPointF inList = sceneRect(list).center();
        wheel(inList, -120, Qt::ControlModifier);
        QCOMPARE(zoom()->matrixScale(), 1.0); // already at the smallest
        wheel(inList, 120, Qt::ControlModifier);
        QTRY_VERIFY(shown("velk-zoom-reset"));
        QCOMPARE(zoom()->badgeText(), u"120%  →  100%"_s);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        QVERIFY(!list->property("moving").toBool());
    }

    void theBadgeSitsUnderTheWindowsTopAreaWithoutAStrip() {
        start("[]");
        find("velk-places-host")->setProperty("systemTop", 24);
        zoom()->zoomBy(1.5, QPointF());
        QTRY_VERIFY(shown("velk-zoom-reset"));
        frame();
        QCOMPARE(sceneRect(find("velk-zoom-reset")).top(), 30.0);
        QCOMPARE(find("velk-zoom-reset")->property("text").toString(), u"150%  →  100%"_s);
    }

    // At 100 % a drag reaches the page (its list scrolls); magnified, a drag moves the page.
    void dragsReachThePageUntilItIsMagnified() {
        start("[]");
        pushTestPage();
        QQuickItem *list = find("test-list");
        const QPoint inList = sceneRect(list).center().toPoint();
        drag(inList, QPoint(0, -150));
        QTRY_VERIFY(list->property("contentY").toReal() > 50);
        QTRY_VERIFY(!list->property("moving").toBool()); // the flick has come to rest
        QCOMPARE(zoom()->matrix(), QMatrix4x4());

        zoom()->zoomBy(2, QPointF(0, 0));
        const QPointF before = zoom()->shift();
        const qreal listBefore = list->property("contentY").toReal();
        const QPoint onTapArea(200, 150);
        QVERIFY(sceneRect(find("test-tap")).contains(onTapArea));
        drag(onTapArea, QPoint(-80, -60));
        QTRY_VERIFY(zoom()->shift().x() < before.x() - 40);
        QVERIFY(zoom()->shift().y() < before.y() - 30);
        QCOMPARE(list->property("contentY").toReal(), listBefore);
        QCOMPARE(zoom()->matrixScale(), 2.0);
    }

    // Two fingers spread apart on a touch screen magnify the page.
    void aPinchMagnifies() {
        start("[]");
        pushTestPage();
        QPointingDevice *touch = QTest::createTouchDevice();
        const QPoint centre(210, 300);
        QTest::touchEvent(m_window.get(), touch)
            .press(0, centre - QPoint(40, 0))
            .press(1, centre + QPoint(40, 0));
        for (int step = 1; step <= 10; ++step) {
            const QPoint spread(40 + step * 8, 0);
            QTest::touchEvent(m_window.get(), touch).move(0, centre - spread).move(1, centre + spread);
            QTest::qWait(16);
        }
        QTest::touchEvent(m_window.get(), touch)
            .release(0, centre - QPoint(120, 0))
            .release(1, centre + QPoint(120, 0));
        QTRY_VERIFY(zoom()->matrixScale() > 1.8);
        QVERIFY(zoom()->zoomed());
        QTRY_VERIFY(shown("velk-zoom-reset"));
        // The page under the fingers' middle stayed under it.
        QQuickItem *page = find("test-view");
        const QPointF onPage = page->mapFromScene(QPointF(centre));
        QVERIFY(qAbs(page->mapToScene(onPage).x() - centre.x()) < 1);
    }

    // The magnification stays when another page opens; a dialog opened over the pages is
    // magnified with them, the strips are not.
    void pagesDialogsAndSheetsShareTheMagnification() {
        start("[" + kTop + "]");
        QTRY_VERIFY(shown("velk-places-top"));
        pushTestPage();
        zoom()->zoomBy(2, QPointF(0, 0));
        const qreal stripHeight = find("velk-places-top")->height();
        startDetached(m_run->navigator.push(view("TestPage")), "second page");
        QTRY_COMPARE(find("pages")->property("depth").toInt(), 2);
        QCOMPARE(zoom()->matrixScale(), 2.0);

        startDetached(m_run->navigator.openDialog(view("TestPage")), "dialog");
        QTRY_VERIFY(shown("dialog-frame"));
        QQuickItem *dialog = find("dialog-frame");
        QCOMPARE(sceneRect(dialog).width(), dialog->width() * 2);
        QCOMPARE(find("velk-places-top")->height(), stripHeight);
        QCOMPARE(sceneRect(find("velk-places-top")).width(), 420.0);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!find("dialog-frame"));
        QCOMPARE(m_run->navigator.openRequests(), 2);
    }
};

QTEST_MAIN(TestPlacesView)
#include "tst_places_view.moc"
