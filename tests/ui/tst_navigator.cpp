// Awaitable navigation through the real root view, offscreen: pages, dialogs and sheets give
// back what they closed with, notices with an action report how they ended.
#include "core/detach.h"
#include "main.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scene.h"
#include "support/scripted_server.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using testing::await;

class TestNavigator : public QObject {
    Q_OBJECT

    QTemporaryDir m_views;
    // Held by pointer so that init can build them anew for each test and cleanup can take them
    // down in a chosen order.
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Borrowed: set by init and never deleted here. Resetting the engine closes the application,
    // so don't use it after that.
    AppRuntime *m_run = nullptr;

    // Turns a bare name into the URL of a file in the temporary folder: "TestPage" becomes the
    // file URL of TestPage.qml there.
    QString view(const char *name) const {
        return QUrl::fromLocalFile(m_views.filePath(QLatin1String(name) + QStringLiteral(".qml"))).toString();
    }

    QQuickItem *find(const char *name) const {
        // Rows a repeater makes (the notices that stay) are in the visual tree only.
        QQuickItem *found = m_run->rootItem->findChild<QQuickItem *>(QLatin1String(name));
        return found ? found : testing::findItem(m_run->rootItem, QLatin1String(name));
    }
    // The texts of the notices that stay, the newest first.
    QStringList stayingTexts() const {
        QStringList texts;
        const QList<QQuickItem *> bars = testing::findItems(m_run->rootItem, QStringLiteral("notice-sticky"));
        for (QQuickItem *bar : bars) {
            if (bar->isVisible())
                texts << testing::findItem(bar, QStringLiteral("notice-sticky-text"))
                             ->property("text")
                             .toString();
        }
        return texts;
    }
    // The notices are made with the first one, so a name may not be found yet.
    bool shown(const char *name) const {
        const QQuickItem *item = find(name);
        return item && item->isVisible();
    }

    // Runs an operation that waits for the partner; `act` plays the partner once it waits.
    template <typename T, typename Act> T whilePending(QCoro::Task<T> task, Act act) {
        // The coroutine below writes to these two through pointers, so they must outlive it.
        bool done = false;
        std::optional<T> result;
        auto drive = [](QCoro::Task<T> t, std::optional<T> *out, bool *finished) -> QCoro::Task<> {
            *out = co_await std::move(t);
            *finished = true;
        };
        // A QCoro task runs at once up to its first suspension, so the operation is already
        // waiting when act starts.
        drive(std::move(task), &result, &done);
        act();
        // The limit of 5 seconds starts after act has returned; longer waits inside act don't
        // count towards it. The flag is set after the result, so once it is true the result is
        // there to read.
        testing::waitUntil(done, 5000);
        return *result;
    }

    // A failing QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test runs on.
    void click(QQuickItem *item) { QVERIFY(testing::click(*m_window, item)); }

private Q_SLOTS:
    // Runs once, before the first init. The folder is a member, so the page written here serves
    // every test.
    void initTestCase() {
        // A view declares the three properties every view is given.
        QFile page(m_views.filePath(QStringLiteral("TestPage.qml")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("import QtQuick\n"
                   "Rectangle { objectName: 'test-view'; property var app; property var controller;"
                   " property int request; implicitWidth: 200; implicitHeight: 120; color: 'teal' }\n");
    }

    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        // The window is on screen before the application starts in it, as the tests send it real
        // clicks and keys.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        // Runs the event loop until the start has finished, so tests can use m_run straight away.
        m_run = await(std::move(started));
    }
    void cleanup() {
        // The engine goes first, because the application still uses the window, platform and
        // server until it closes. A test that has reset the engine itself does no harm: resetting
        // an empty pointer does nothing.
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
    }

    void aPushedPageGivesBackWhatItClosedWith() {
        Navigator &nav = m_run->navigator;
        const QVariant result = whilePending(nav.push(view("TestPage")), [&] {
            QTRY_VERIFY(find("test-view"));
            // The page learns its own request number through this property; 42 then travels back
            // under that number.
            const int request = find("test-view")->property("request").toInt();
            nav.close(request, 42);
        });
        QCOMPARE(result.toInt(), 42);
        // The page may leave a little after its waiter has been answered, hence the retry.
        QTRY_VERIFY(!find("test-view"));
        QCOMPARE(nav.openRequests(), 0);
    }

    void dialogsAndSheetsGiveBackTheirResult_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("dialog") << int(Navigator::Kind::Dialog);
        QTest::newRow("sheet") << int(Navigator::Kind::Sheet);
    }
    void dialogsAndSheetsGiveBackTheirResult() {
        QFETCH(int, kind);
        Navigator &nav = m_run->navigator;
        auto opened = kind == int(Navigator::Kind::Dialog) ? nav.openDialog(view("TestPage"))
                                                           : nav.openSheet(view("TestPage"));
        const QVariant result = whilePending(std::move(opened), [&] {
            QTRY_VERIFY(find("test-view"));
            auto *shown = find("test-view");
            QVERIFY(shown && shown->isVisible());
            nav.close(shown->property("request").toInt(), QStringLiteral("fine"));
        });
        QCOMPARE(result.toString(), QStringLiteral("fine"));
        QCOMPARE(nav.openRequests(), 0);
    }

    // A view that keeps its result in a QML property hands on a script value; the waiter gets
    // plain values it can read.
    void aResultKeptInTheViewArrivesAsPlainValues() {
        Navigator &nav = m_run->navigator;
        const QVariant result = whilePending(nav.openSheet(view("TestPage")), [&] {
            QTRY_VERIFY(find("test-view"));
            auto *shown = find("test-view");
            QJSValue kept = qmlEngine(shown)->evaluate(QStringLiteral("({otp: '4821', at: {lat: 12.5}})"));
            shown->setProperty("controller", QVariant::fromValue(kept));
            nav.close(shown->property("request").toInt(), shown->property("controller"));
        });
        QCOMPARE(result.typeId(), QMetaType::QVariantMap);
        QCOMPARE(result.toMap().value(QStringLiteral("otp")).toString(), QStringLiteral("4821"));
        QCOMPARE(result.toMap().value(QStringLiteral("at")).toMap().value(QStringLiteral("lat")).toDouble(),
                 12.5);
    }

    void aDialogDismissedByThePartnerGivesNothing() {
        Navigator &nav = m_run->navigator;
        const QVariant result = whilePending(nav.openDialog(view("TestPage")), [&] {
            QTRY_VERIFY(find("test-view"));
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        });
        // An invalid variant means "closed without a result", which a waiter can tell from a real
        // value such as 42.
        QVERIFY(!result.isValid());
    }

    void aNoticeWithAnActionStaysUntilItIsUsed() {
        Navigator &nav = m_run->navigator;
        const bool acted = whilePending(
            nav.notifyWithAction(QStringLiteral("A new job is on the board."), QStringLiteral("See")), [&] {
                QTRY_VERIFY(shown("notice-sticky"));
                QCOMPARE(find("notice-sticky-text")->property("text").toString(),
                         QStringLiteral("A new job is on the board."));
                // A plain notice shows beside it and does not end it.
                nav.notify(QStringLiteral("Sent: 1"));
                QTRY_VERIFY(shown("notice"));
                QTRY_VERIFY_WITH_TIMEOUT(!find("notice")->isVisible(), 8000); // the plain one goes by itself
                QVERIFY(find("notice-sticky")->isVisible());
                click(find("notice-action"));
            });
        QVERIFY(acted);
        QTRY_VERIFY(!shown("notice-sticky"));
    }

    void aNoticeDismissedOrReplacedReportsNoAction() {
        Navigator &nav = m_run->navigator;
        const bool dismissed =
            whilePending(nav.notifyWithAction(QStringLiteral("one"), QStringLiteral("See")), [&] {
                QTRY_VERIFY(shown("notice-sticky"));
                click(find("notice-close"));
            });
        QVERIFY(!dismissed);

        const bool replaced =
            whilePending(nav.notifyWithAction(QStringLiteral("two"), QStringLiteral("See")), [&] {
                startDetached(nav.notifyWithAction(QStringLiteral("three"), QStringLiteral("See")),
                              "newer notice");
            });
        QVERIFY(!replaced);
        QCOMPARE(find("notice-sticky-text")->property("text").toString(), QStringLiteral("three"));
    }

    // Staying notices that offer different actions stay side by side, each ending by itself;
    // one that offers the same action as a shown one takes its place.
    void stayingNoticesOfOtherActionsStayBesideEachOther() {
        Navigator &nav = m_run->navigator;
        const int newJob =
            nav.openNotice(QStringLiteral("A new job is on the board."), QStringLiteral("See"));
        QTRY_VERIFY(shown("notice-sticky"));
        bool copyDone = false, copied = true;
        auto waitForCopy = [](QCoro::Task<bool> t, bool *out, bool *finished) -> QCoro::Task<> {
            *out = co_await std::move(t);
            *finished = true;
        };
        waitForCopy(nav.notifyWithAction(QStringLiteral("Nothing on this computer can make the call: +91 1"),
                                         QStringLiteral("Copy")),
                    &copied, &copyDone);
        QTRY_COMPARE(stayingTexts(),
                     QStringList({QStringLiteral("Nothing on this computer can make the call: +91 1"),
                                  QStringLiteral("A new job is on the board.")}));
        QVERIFY(nav.isOpen(newJob));
        // A newer "Copy" replaces the older one, whose waiter hears it was not used.
        startDetached(nav.notifyWithAction(QStringLiteral("Nothing on this computer can open the map: geo:1"),
                                           QStringLiteral("Copy")),
                      "newer copy notice");
        QTRY_VERIFY(copyDone);
        QVERIFY(!copied);
        QTRY_COMPARE(stayingTexts(),
                     QStringList({QStringLiteral("Nothing on this computer can open the map: geo:1"),
                                  QStringLiteral("A new job is on the board.")}));
        nav.setNoticeText(newJob, QStringLiteral("2 new jobs are on the board."));
        QTRY_COMPARE(stayingTexts().last(), QStringLiteral("2 new jobs are on the board."));
        // Closing the newest leaves the new-job notice where it was.
        click(find("notice-close"));
        QTRY_COMPARE(stayingTexts(), QStringList({QStringLiteral("2 new jobs are on the board.")}));
        QVERIFY(nav.isOpen(newJob));
        click(find("notice-close"));
        QTRY_VERIFY(!nav.isOpen(newJob));
        QVERIFY(stayingTexts().isEmpty());
    }

    // A notice whose text changes while it is shown keeps its place and its waiter.
    void aStayingNoticeChangesItsTextInPlace() {
        Navigator &nav = m_run->navigator;
        const int request =
            nav.openNotice(QStringLiteral("A new job is on the board."), QStringLiteral("See"));
        QTRY_VERIFY(shown("notice-sticky"));
        nav.setNoticeText(request, QStringLiteral("2 new jobs are on the board."));
        QTRY_COMPARE(find("notice-sticky-text")->property("text").toString(),
                     QStringLiteral("2 new jobs are on the board."));
        QVERIFY(nav.isOpen(request));
        click(find("notice-close"));
        QTRY_VERIFY(!nav.isOpen(request));
    }

    void aPlainNoticeGoesAwayByItself() {
        m_run->navigator.notify(QStringLiteral("Sent: 2"));
        QTRY_VERIFY(shown("notice"));
        QVERIFY(!shown("notice-action"));
        QTRY_VERIFY_WITH_TIMEOUT(!find("notice")->isVisible(), 8000);
    }

    void waitersAreReleasedWhenTheApplicationCloses() {
        bool done = false;
        // Starts as a valid value, so the invalid one checked at the end must have been written by
        // the released waiter.
        QVariant result = 1;
        auto drive = [](QCoro::Task<QVariant> t, QVariant *out, bool *finished) -> QCoro::Task<> {
            *out = co_await std::move(t);
            *finished = true;
        };
        drive(m_run->navigator.push(view("TestPage")), &result, &done);
        QTRY_VERIFY(find("test-view"));
        m_engine.reset();
        // Checked with no event loop in between: the waiter must be released while the engine is
        // being destroyed, not some time later. whilePending would hide that difference by
        // waiting.
        QVERIFY(done);
        QVERIFY(!result.isValid());
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
