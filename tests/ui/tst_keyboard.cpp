// The keyboard at a desk, through the real views with real key events: Tab and Backtab walk
// the jobs tab's cards and buttons in the order they are shown, each one scrolled into sight as
// it takes the focus, also the rows the list makes only as they come near; and Enter, like
// Space, activates the bottom tab or the button that has the keyboard's focus.
#include "main.h"
#include "support/app_fixture.h"
#include "support/scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray partner =
    jsonText("{'id':17,'business':'shop','name':'Asha','partner':true,'online':true,'active':true}");

// Two runs and more open jobs than a short window shows.
QByteArray manyJobs() {
    QByteArray board;
    for (int id = 3001; id <= 3014; ++id)
        board += QByteArray(board.isEmpty() ? "" : ",") + "{\"id\":" + QByteArray::number(id) +
                 ",\"area\":\"Area " + QByteArray::number(id) + "\",\"order_no\":\"FM-" +
                 QByteArray::number(id) + "\",\"count\":2,\"km\":3.1,\"fee\":40}";
    return "{\"runs\":[{\"id\":41,\"order_no\":\"K-41\",\"name\":\"Ravi\",\"address\":\"12 MG Road\"},"
           "{\"id\":42,\"order_no\":\"K-42\",\"name\":\"Meena\",\"address\":\"4 Hosur Road\"}],"
           "\"board\":[" +
           board + "]}";
}

bool within(const QQuickItem *item, const QQuickItem *holder) {
    for (const QQuickItem *at = item; at; at = at->parentItem())
        if (at == holder)
            return true;
    return false;
}

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;

    QQuickItem *find(const QString &name) const { return testing::findItem(m_window->contentItem(), name); }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }

    // One press of Tab or Backtab; gives the item in the jobs list that has the focus after it,
    // or nothing when the focus went elsewhere (the bars around the list).
    QQuickItem *step(QQuickItem *list, bool forward) {
        QTest::keyClick(m_window.get(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        QQuickItem *item = focused();
        return item && within(item, list) ? item : nullptr;
    }
    // The focused item lies whole inside the list's box.
    static bool inSight(QQuickItem *item, QQuickItem *list) {
        const QRectF shown = sceneRect(list).adjusted(-0.5, -0.5, 0.5, 0.5);
        return shown.contains(sceneRect(item));
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->server->setFallback(ScriptedReply::stall());
        m_app->server->on("GET", u"/api/v1/delivery/me"_s,
                          ScriptedReply::json(200, "{\"me\":" + partner + "}"));
        m_app->server->on("GET", u"/api/v1/delivery/jobs"_s, ScriptedReply::json(200, manyJobs()));
        m_app->server->on("POST", u"/api/v1/delivery/jobs/3001/accept"_s,
                          ScriptedReply::json(200, QByteArray("{}")));
        m_app->storeSignedIn(partner);
        m_app->device->prefs->values.insert(u"delivery.jobs.17@shop"_s, QString::fromUtf8(manyJobs()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate(); // keys go to the active window
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_run = m_app->start(m_window.get());
        QVERIFY(m_run);
        QTRY_VERIFY(find(u"run-41"_s) && find(u"run-41"_s)->isVisible());
    }
    void cleanup() {
        m_app.reset();
        m_window.reset();
    }

    // Tab goes down the whole list to the last open job and Backtab back up to the first run:
    // every stop in the list is shown whole when it takes the focus, and each is further down
    // (or up) the list than the one before.
    void tabKeepsEachStopInSightInTheOrderShown() {
        QQuickItem *list = find(u"jobs-list"_s);
        QVERIFY(list);
        QStringList down;
        qreal lastTop = -1e9;
        for (int press = 0; press < 120 && !down.contains(u"accept-3014"_s); ++press) {
            QQuickItem *item = step(list, true);
            if (!item)
                continue;
            QVERIFY2(inSight(item, list), qPrintable(item->objectName()));
            const qreal top =
                item->mapToItem(list->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            QVERIFY2(top >= lastTop, qPrintable(item->objectName()));
            lastTop = top;
            down << item->objectName();
        }
        QVERIFY2(down.contains(u"accept-3014"_s), qPrintable(down.join(u',')));
        QVERIFY(down.indexOf(u"run-41"_s) < down.indexOf(u"run-42"_s));
        QVERIFY(down.indexOf(u"accept-3001"_s) < down.indexOf(u"accept-3014"_s));
        QVERIFY(list->property("contentY").toReal() > 300);

        QStringList up;
        for (int press = 0; press < 120 && !up.contains(u"run-41"_s); ++press) {
            QQuickItem *item = step(list, false);
            if (!item)
                break; // left the list at its top
            QVERIFY2(inSight(item, list), qPrintable(item->objectName()));
            up << item->objectName();
        }
        QStringList back = down;
        std::reverse(back.begin(), back.end());
        back.removeFirst(); // the stop Backtab started from
        QCOMPARE(up, back.mid(0, up.size()));
        QVERIFY2(up.contains(u"run-41"_s), qPrintable(up.join(u',')));
    }

    // Enter, on the keyboard or the keypad, activates what has the keyboard's focus as Space does:
    // a bottom tab selects its tab, an Accept button sends the acceptance.
    void enterActivatesAsSpaceDoes_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::newRow("tab, Space") << u"tab-money"_s << int(Qt::Key_Space);
        QTest::newRow("tab, Return") << u"tab-money"_s << int(Qt::Key_Return);
        QTest::newRow("tab, keypad Enter") << u"tab-me"_s << int(Qt::Key_Enter);
        QTest::newRow("Accept, Space") << u"accept-3001"_s << int(Qt::Key_Space);
        QTest::newRow("Accept, Return") << u"accept-3001"_s << int(Qt::Key_Return);
    }
    void enterActivatesAsSpaceDoes() {
        QFETCH(QString, target);
        QFETCH(int, key);
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = find(target)) && item->isVisible());
        item->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(item->property("visualFocus").toBool());
        QTest::keyClick(m_window.get(), Qt::Key(key));
        if (target.startsWith(u"tab-"_s)) {
            const QString tab = target == u"tab-money"_s ? u"money-tab"_s : u"me-tab"_s;
            QTRY_VERIFY(find(tab)->isVisible());
            QVERIFY(item->property("checked").toBool());
        } else {
            QTRY_COMPARE(m_app->server->requests("POST", u"/api/v1/delivery/jobs/3001/accept"_s).size(), 1);
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
