// A pushed page goes back as its ← arrow does, with the keys and buttons of a desktop: Escape,
// Alt+Left, Backspace outside a text field and the mouse's back button. A text field keeps its
// Backspace, and while a dialog is open Escape closes the dialog only.
#include "core/detach.h"
#include "main.h"
#include "screens/history_screen.h"
#include "screens/proof_sheets.h"
#include "screens/velk_help_page.h"
#include "support/app_fixture.h"
#include "support/await.h"
#include "support/scene.h"
#include "ui/focus_chain.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using testing::await;

namespace {
// Sends real key and mouse events to an application that starts signed in, and judges the outcome
// by the depth of the page stack: 0 at the home screen, 1 with a page pushed over it. init brings
// the application to the home screen, each test pushes a page, and the input under test must then
// either lower the depth or leave it alone. Pushes run detached, because their tasks end only when
// the page closes.
const QByteArray partner =
    jsonText("{'id':17,'business':'shop','name':'Asha','partner':true,'online':true,'active':true}");
} // namespace

class TestPageKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;

    QQuickItem *find(const QString &name) const { return testing::findItem(m_window->contentItem(), name); }
    int depth() const { return find(QStringLiteral("pages"))->property("depth").toInt(); }
    void pushHistory() {
        startDetached(
            m_run->navigator.push(QStringLiteral("HistoryScreen"), new HistoryScreen(*m_run->root, m_run)),
            "test page");
        QTRY_COMPARE(depth(), 1);
        QTRY_VERIFY(find(QStringLiteral("history-back")) &&
                    find(QStringLiteral("history-back"))->isVisible());
        QTest::qWait(400); // the push transition
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        // Set before the start, so that requests without a scripted answer are left hanging from
        // the first one on.
        m_app->server->setFallback(ScriptedReply::stall());
        // Must also come before the start: with a stored partner the application opens on the home
        // screen that init waits for.
        m_app->storeSignedIn(partner);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Key tests depend on focus, and an item gets active focus only in an active window.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_run = m_app->start(m_window.get());
        QVERIFY(m_run);
        QTRY_VERIFY(find(QStringLiteral("home-shell")));
    }
    void cleanup() {
        // The application goes before the window it was started in.
        m_app.reset();
        m_window.reset();
    }

    void thePageGoesBack_data() {
        QTest::addColumn<int>("key"); // 0: the mouse's back button
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        QTest::newRow("mouse back button") << 0 << int(Qt::NoModifier);
    }
    void thePageGoesBack() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        pushHistory();
        if (key)
            QTest::keyClick(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        else
            QTest::mouseClick(m_window.get(), Qt::BackButton, {}, QPoint(200, 400));
        QTRY_COMPARE(depth(), 0);
    }

    // Enter on a run card reached with Tab opens its page with the keyboard's focus in it (a
    // screen reader reads the page), and going back gives the focus back to the card.
    void aPageOpenedFromTheKeyboardTakesTheFocusAndGivesItBack() {
        m_app->device->prefs->values.insert(
            QStringLiteral("delivery.jobs.17@shop"),
            QString::fromUtf8(
                jsonText("{'runs':[{'id':5,'name':'Ravi','order_no':'K-5','status':'dispatched'}]}")));
        await(m_run->context().jobs.load(QStringLiteral("17@shop")));
        QTRY_VERIFY(find(QStringLiteral("run-5")));
        QQuickItem *card = find(QStringLiteral("run-5"));
        card->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(depth(), 1);
        QQuickItem *page = find(QStringLiteral("pages"))->property("currentItem").value<QQuickItem *>();
        QTRY_VERIFY(FocusChain::within(page, m_window->activeFocusItem()));
        QCOMPARE(m_window->activeFocusItem(), find(QStringLiteral("job-back")));
        QTest::qWait(400); // the push transition
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(depth(), 0);
        QTRY_COMPARE(m_window->activeFocusItem(), card);
    }

    void aTextFieldKeepsItsBackspace() {
        startDetached(
            m_run->navigator.push(QStringLiteral("VelkHelpPage"), new VelkHelpPage(*m_run->root, m_run)),
            "test page");
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = find(QStringLiteral("velk-help-search"))) && search->isVisible());
        QTest::qWait(400);
        QVERIFY(testing::click(*m_window, search));
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(m_window.get(), 'a');
        QTest::keyClick(m_window.get(), 'b');
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        QCOMPARE(search->property("text").toString(), QStringLiteral("a"));
        QCOMPARE(depth(), 1);
    }

    void escapeClosesTheDialogOnly() {
        pushHistory();
        // Kept, not awaited yet: the dialog has to be open before Escape can answer it.
        auto asked = openFailDialog(*m_run->root);
        QTRY_VERIFY(find(QStringLiteral("fail-dialog")) && find(QStringLiteral("fail-dialog"))->isVisible());
        QTest::qWait(100);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        // Awaiting first makes sure the dialog has finished, so the depth checked next shows
        // whether the same key press also reached the page.
        QVERIFY(!await(std::move(asked)));
        QCOMPARE(depth(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Escape); // and then the page
        QTRY_COMPARE(depth(), 0);
    }
};

QTEST_MAIN(TestPageKeys)
#include "tst_page_keys.moc"
