// The Me tab through its real view, offscreen: choosing a language from the drop-down turns
// every text at once and is saved; the desktop notifications' switch is kept on the device;
// sign-out asks first and only a yes signs out.
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "i18n/i18n.h"
#include "main.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scene.h"
#include "support/scripted_server.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using testing::await;

namespace {
const QString queueKey = QStringLiteral("delivery.pod.17@Fresh Mart");
const QString oneProof = QStringLiteral("[{\"uid\":\"1-41\",\"oid\":41,\"order_no\":\"K-41\",\"otp\":"
                                        "\"1234\",\"lat\":12.9,\"lng\":77.6,\"photo\":\"\","
                                        "\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":\"\"}]");
// The tab's own texts, in English.
const QStringList tabTexts = {
    QStringLiteral("Delivery partner · bike"),
    QStringLiteral("You deliver for"),
    QStringLiteral("My deliveries"),
    QStringLiteral("Language"),
    QStringLiteral("Desktop notifications"),
    QStringLiteral("New jobs, refused deliveries and sign-outs, while you work in another window."),
    QStringLiteral("Sign out"),
    QStringLiteral("Deliveries still waiting stay on this phone and are sent when you sign in here again."),
    QStringLiteral(
        "Never share the customer’s code or your hand-over codes with anyone except the person you are "
        "handing over to."),
};
} // namespace

class TestMeView : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Belongs to the fake device; kept to read what the app has saved.
    FakePrefs *m_prefs = nullptr;
    AppRuntime *m_run = nullptr;
    // The tab under test. It becomes a child of the home screen in init() and is not deleted here.
    QQuickItem *m_tab = nullptr;

    // Searches the tab, then the rest of the scene: pages and dialogs.
    QQuickItem *find(const QString &name) const {
        // The order matters if a name occurs twice, since the first match wins and the tab comes
        // first. A null root is skipped.
        for (QObject *under : {static_cast<QObject *>(m_tab), static_cast<QObject *>(m_run->rootItem),
                               static_cast<QObject *>(m_window->contentItem())})
            if (QQuickItem *item = under ? under->findChild<QQuickItem *>(name) : nullptr)
                return item;
        return nullptr;
    }
    void click(QQuickItem *item) { QVERIFY(testing::click(*m_window, item)); }
    // The texts of every visible text item on the tab.
    QStringList shownTexts() const {
        // Gathers the texts in the order findChildren() gives them. Hidden texts are left out, so
        // a note that is not shown does not count as present.
        QStringList texts;
        const QList<QQuickItem *> items = m_tab->findChildren<QQuickItem *>();
        for (QQuickItem *item : items) {
            // The type is checked by its class name, as QQuickText is not part of Qt's public
            // headers.
            if (!item->isVisible() || !item->inherits("QQuickText"))
                continue;
            bool shown = true;
            // Climbs from the text to the tab, the tab itself not included, so a text inside a
            // hidden container is dropped.
            for (QQuickItem *up = item; up && up != m_tab; up = up->parentItem())
                shown = shown && up->isVisible();
            if (shown)
                texts << item->property("text").toString();
        }
        return texts;
    }

    // A visible entry of an open drop-down list, walking the scene's items (the list's entries
    // have no object parent to search).
    static QQuickItem *menuEntry(QQuickItem *under, const QString &text) {
        // Goes depth first and passes over a hidden item with all its children, so an entry of a
        // closed list is not returned. Gives null when nothing matches, which lets the caller poll
        // until the list has opened.
        for (QQuickItem *item : under->childItems()) {
            if (!item->isVisible())
                continue;
            if (item->inherits("QQuickMenuItem") && item->property("text").toString() == text)
                return item;
            if (QQuickItem *found = menuEntry(item, text))
                return found;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->setFallback(ScriptedReply::stall());
        m_device = std::make_unique<FakePlatform>();
        // The token and the profile are stored before the app starts, so it opens signed in, on
        // Home and not on the login screen.
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(
            QStringLiteral("delivery.me"),
            QStringLiteral(
                "{\"id\":17,\"business\":\"Fresh Mart\",\"name\":\"Asha Devi\",\"active\":true,"
                "\"partner\":true,\"vehicle\":\"bike\",\"phone\":\"+91 98450 12345\",\"rating\":4.8,"
                "\"ratings\":12}"));
        // One waiting proof makes the sign-out note appear, and that note is among the texts the
        // language test looks for.
        m_device->prefs->values.insert(queueKey, oneProof);
        m_prefs = m_device->prefs;
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        m_run = await(std::move(started));
        // Set running here so the sign-out test can tell a cancel, which leaves both on, from a
        // yes, which stops both.
        m_run->jobs.start(m_run->api);
        m_run->queue.startAuto(m_run->api, {});

        // The tab on its own, over the home screen and under pages and dialogs.
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Delivery/MeScreen.qml")));
        // The app is given as an initial property, so it is set before the view's bindings are
        // first evaluated.
        QObject *made = component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue(static_cast<QObject *>(m_run->root.get()))}});
        // On failure the component's own error text is printed, for example a mistake in the QML.
        QVERIFY2(made, qPrintable(component.errorString()));
        m_tab = qobject_cast<QQuickItem *>(made);
        QQuickItem *screen = m_run->rootItem->findChild<QQuickItem *>(QStringLiteral("screen"));
        m_tab->setSize(m_window->size()); // the screen has its size only once laid out
        // Two parents are needed: the object parent owns the tab and lets findChild() reach it,
        // the item parent puts it into the scene so that it is drawn and takes clicks.
        m_tab->setParent(screen);
        m_tab->setParentItem(screen);
        // A button without a height cannot be hit, so the tests start once the layout has given it
        // one.
        QTRY_VERIFY(find(QStringLiteral("me-signout"))->height() > 0);
    }
    // The engine goes before the window, and the device and server after both. The language was
    // changed for the whole process and is set back.
    void cleanup() {
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
        appLang().set(QStringLiteral("en"));
    }

    void choosingALanguageTurnsEveryTextAndIsSaved() {
        const QStringList before = shownTexts();
        for (const QString &text : tabTexts)
            QVERIFY2(before.contains(text), qPrintable(text));
        QVERIFY(before.contains(QStringLiteral("★ 4.8 (12)")));

        QQuickItem *picker = find(QStringLiteral("me-language-picker"));
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("English"));
        click(picker);
        QQuickItem *hindi = nullptr;
        QTRY_VERIFY((hindi = menuEntry(m_window->contentItem(), QStringLiteral("हिंदी"))));
        QTRY_VERIFY(hindi->height() > 0);
        QTest::qWait(300); // the list's opening transition
        click(hindi);

        QTRY_COMPARE(appLang().code(), QStringLiteral("hi"));
        QTRY_COMPARE(picker->property("displayText").toString(), QStringLiteral("हिंदी"));
        QCOMPARE(m_prefs->values.value(QStringLiteral("app_lang")).toString(), QStringLiteral("hi"));
        QCOMPARE(m_run->root->title(), t(QStringLiteral("KALIVO Delivery")));
        const QStringList after = shownTexts();
        for (const QString &text : tabTexts)
            QVERIFY2(!after.contains(text), qPrintable(text)); // no English left behind
        QVERIFY(after.contains(QStringLiteral("डिलीवरी पार्टनर · bike")));
        QVERIFY(after.contains(QStringLiteral("भाषा")));
        QVERIFY(after.contains(QStringLiteral("डेस्कटॉप सूचनाएँ")));
        QVERIFY(after.contains(QStringLiteral("मेरी डिलीवरी")));
        QVERIFY(after.contains(QStringLiteral("साइन आउट करें")));
        QVERIFY(after.contains(QStringLiteral("Asha Devi"))); // names stay as they are
        QCOMPARE(after.size(), before.size());
    }

    void theNotificationsSwitchIsKeptOnTheDevice() {
        QQuickItem *toggle = find(QStringLiteral("me-notifications-switch"));
        QVERIFY(toggle->property("checked").toBool());
        const QString key = QStringLiteral("delivery.notifications");
        QVERIFY(!m_prefs->values.contains(key)); // on unless turned off
        click(toggle);
        QTRY_COMPARE(m_prefs->values.value(key).toLongLong(), 0);
        QVERIFY(!m_run->attention.notificationsOn());
        QVERIFY(!toggle->property("checked").toBool());
        click(toggle);
        QTRY_COMPARE(m_prefs->values.value(key).toLongLong(), 1);
        QVERIFY(m_run->attention.notificationsOn());
        QVERIFY(toggle->property("checked").toBool());
    }

    void signOutAsksFirstAndOnlyAYesSignsOut() {
        click(find(QStringLiteral("me-signout")));
        QTRY_VERIFY(find(QStringLiteral("me-signout-dialog")));
        QTRY_VERIFY(find(QStringLiteral("me-signout-cancel"))->height() > 0);
        QTest::qWait(300); // the dialog's opening transition
        click(find(QStringLiteral("me-signout-cancel")));
        QTRY_VERIFY(!find(QStringLiteral("me-signout-dialog")));
        // A sign-out started by mistake would need a moment to show, so the checks wait before
        // they look for no change.
        QTest::qWait(50);
        // A cancel leaves the partner on Home with both background services still running.
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Home);
        QVERIFY(m_run->jobs.running());
        QVERIFY(m_run->queue.autoRunning());

        // Asks a second time in the same session, which also shows that a cancelled sign-out does
        // not block the next one.
        click(find(QStringLiteral("me-signout")));
        // The dialog is made after the tap, so the first half guards against a null item while it
        // is not there yet.
        QTRY_VERIFY(find(QStringLiteral("me-signout-confirm")) &&
                    find(QStringLiteral("me-signout-confirm"))->height() > 0);
        QTest::qWait(300);
        click(find(QStringLiteral("me-signout-confirm")));
        QTRY_COMPARE(m_run->root->screen(), DeliveryApp::Screen::Login);
        QVERIFY(!m_run->jobs.running());
        QVERIFY(!m_run->queue.autoRunning());
        // Signing out leaves the stored queue as it was, character for character.
        QCOMPARE(m_prefs->values.value(queueKey).toString(), oneProof);
    }

    void myDeliveriesOpensTheHistoryPage() {
        // Scripted before the tap; otherwise the page's request would get the stalling fallback
        // and the empty state would not be reached.
        m_server->on("GET", QStringLiteral("/api/v1/delivery/history"),
                     ScriptedReply::json(200, QByteArray(R"({"deliveries":[]})")));
        click(find(QStringLiteral("me-history")));
        // The page is not part of the tab, so find() reaches it through the wider scene.
        QTRY_VERIFY(find(QStringLiteral("history-screen")));
        QTRY_VERIFY(find(QStringLiteral("history-empty"))->isVisible());
        QCOMPARE(find(QStringLiteral("history-title"))->property("text").toString(),
                 QStringLiteral("My deliveries"));
    }
};

QTEST_MAIN(TestMeView)
#include "tst_me_view.moc"
