// The help page through its real view, offscreen, opened from the home shell's help button: a
// question typed and sent with the keyboard's action key, its answer and a source that opens its
// topic, the search box, a topic opened by hand, the contact form and the way back.
#include "i18n/i18n.h"
#include "main.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scene.h"
#include "support/scripted_server.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace Qt::StringLiterals;

namespace {
const QString kTopicsPath = u"/api/v1/help/app/delivery"_s;
// The word "switch" stands in the online topic and nowhere in the cash topic, so a search for it
// tells the two apart. Cash comes second here, which makes its later move to the top visible.
const QByteArray kTopics =
    R"({"topics":[{"id":"online","icon":"🟢","title":"Going online","summary":"Turn the switch on.",)"
    R"("steps":["Open the Jobs tab","Turn the switch on"],"tags":["jobs"]},)"
    R"({"id":"cash","icon":"💵","title":"Cash on delivery","summary":"Collect the amount.",)"
    R"("purpose":"Cash and the store in step","steps":["Collect it"],"tips":["Count twice"],"tags":["cod"]}]})";
} // namespace

class TestVelkHelpView : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // The engine owns the run, so nothing here deletes it. The pointer is stale from the moment
    // cleanup resets the engine until init sets it again.
    AppRuntime *m_run = nullptr;

    // Visual children are searched first; findChild then follows QObject ownership from the root
    // item and also reaches an item with no visual parent under the window. Null means neither
    // tree has it, so a check on !find asks for an item that is gone, not just hidden.
    QQuickItem *find(const QString &name) const {
        QQuickItem *found = testing::findItem(m_window->contentItem(), name);
        return found ? found : m_run->rootItem->findChild<QQuickItem *>(name);
    }
    // False for a hidden item or one under a hidden ancestor, and also for a missing one: the loop
    // is then skipped and the last lookup gives null.
    bool shown(const QString &name) const {
        for (QQuickItem *item = find(name); item; item = item->parentItem())
            if (!item->isVisible())
                return false;
        return find(name) != nullptr;
    }
    // The item must exist already, so wait for it with shown before reading its text.
    QString textOf(const QString &name) const { return find(name)->property("text").toString(); }
    void click(const QString &name) { QVERIFY2(testing::click(*m_window, find(name)), qPrintable(name)); }
    void type(const QString &field, const QString &text) {
        click(field);
        // Key events go to the window and reach whichever item has the active focus, so letters
        // sent before the field has it would miss the field.
        QTRY_VERIFY(find(field)->hasActiveFocus());
        for (const QChar c : text) // ASCII only
            QTest::keyClick(m_window.get(), c.toLatin1());
    }

private Q_SLOTS:
    // The answers are scripted and the device is seeded before startApp, so start-up already finds
    // a signed-in partner and a service that replies.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->setFallback(ScriptedReply::stall());
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, kTopics));
        // The apps button beside the help button checks for an update once shown: the registry
        // and the content it starts answer at once, so no stalled request holds a connection.
        m_server->on("GET", u"/static/velk-apps.json"_s, ScriptedReply::json(404, QByteArray("{}")));
        m_server->on("GET", u"/static/app-content/delivery/manifest.json"_s,
                     ScriptedReply::json(404, QByteArray("{}")));
        m_device = std::make_unique<FakePlatform>();
        m_device->secrets->secrets.insert(u"delivery.token"_s, u"t"_s);
        m_device->prefs->values.insert(
            u"delivery.me"_s, u"{\"id\":17,\"business\":\"shop\",\"partner\":true,\"active\":true}"_s);
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        // A failure during start-up is thrown again here, and a start that takes over ten seconds
        // throws as well.
        m_run = await(std::move(started));
        QTRY_COMPARE(m_run->rootItem->findChildren<QQuickItem *>(u"home-shell"_s).size(), 1);
        QTRY_VERIFY(shown(u"velk-help-button"_s));
    }
    void cleanup() {
        m_server->stopStalling();
        // The engine goes first and takes the run with it, while the window, the fakes and the
        // server that the run uses still exist.
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
        // The language is held outside the objects reset above, and the tests compare English
        // texts.
        appLang().set(u"en"_s);
    }

    void theHelpAndAppsButtonsEndTheTopBar() {
        // The apps button ends the bar and the help button sits right before it.
        QQuickItem *button = find(u"velk-help-button"_s);
        QQuickItem *apps = find(u"velk-apps-button"_s);
        QVERIFY(apps);
        QQuickItem *bar = button->parentItem();
        // inherits matches class names up the inheritance chain, so a bar defined in QML on top of
        // QQuickToolBar is found too.
        while (bar && !bar->inherits("QQuickToolBar"))
            bar = bar->parentItem();
        QVERIFY(bar);
        // Both rectangles are mapped into the bar's coordinates, because a button's own x counts
        // only from its direct parent.
        const QRectF help = button->mapRectToItem(bar, QRectF(0, 0, button->width(), button->height()));
        const QRectF grid = apps->mapRectToItem(bar, QRectF(0, 0, apps->width(), apps->height()));
        // In a bar 420 wide, for example, the right edge of the apps button must lie beyond 404.
        QVERIFY2(bar->width() - grid.right() < 16, "the apps button is not at the end of the bar");
        QVERIFY2(qAbs(grid.left() - help.right()) < 8, "the help button is not beside the apps button");
    }

    void aQuestionItsSourceAndTheSearch() {
        click(u"velk-help-button"_s);
        QTRY_VERIFY(shown(u"velk-help-page"_s));
        QCOMPARE(textOf(u"velk-help-title"_s), u"🛟 Help & support"_s);
        // The true or false in a card's name tells how the card was made, not whether it is open
        // now: opened by hand further down, this card keeps its false name.
        QTRY_VERIFY(shown(u"help-online-false"_s)); // the service's topics
        QVERIFY(!shown(u"velk-help-offline"_s));

        // The reply is delayed so that the asking state lasts long enough for the checks on it; an
        // instant answer could replace it before they look.
        m_server->on(
            "POST", u"/api/v1/help/ask"_s,
            ScriptedReply::json(200, QByteArray(R"({"answer":"Hand the **cash** to the cashier.",)"
                                                R"("sources":[{"id":"cash","title":"Cash on delivery"}]})"))
                .after(300));
        type(u"velk-help-ask"_s, u"Where does the cash go?"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Return); // the keyboard's action key sends
        QTRY_VERIFY(shown(u"velk-help-asking"_s));
        QVERIFY(!find(u"velk-help-ask-button"_s)->isEnabled());
        QCOMPARE(textOf(u"velk-help-ask"_s), QString()); // the box is cleared at once
        QTRY_VERIFY(shown(u"velk-help-entry-1-answer"_s));
        // The asterisks around cash in the reply are markup and must not reach the displayed text.
        QCOMPARE(textOf(u"velk-help-entry-1-answer"_s), u"Hand the cash to the cashier."_s);
        QVERIFY(!shown(u"velk-help-asking"_s));
        QVERIFY(find(u"velk-help-ask-button"_s)->isEnabled());
        QCOMPARE(m_server->last().jsonBody().value(u"question"_s).toString(), u"Where does the cash go?"_s);

        // A search, then the source: the search is emptied and the topic shows first, opened.
        type(u"velk-help-search"_s, u"switch"_s);
        // The filtered card has to be gone, not merely hidden, hence find and not shown.
        QTRY_VERIFY(!find(u"help-cash-false"_s));
        QVERIFY(shown(u"help-online-false"_s));
        // The cash topic is filtered out at this moment, so the source can open it only if the
        // search is emptied too.
        click(u"velk-help-source-1-0"_s);
        QTRY_COMPARE(textOf(u"velk-help-search"_s), QString());
        QTRY_VERIFY(shown(u"help-cash-true-body"_s));
        QVERIFY(shown(u"help-online-false"_s));
        // The column places the remade cards at its next polish, not at once.
        QTRY_VERIFY(find(u"help-cash-true"_s)->parentItem()->y() <
                    find(u"help-online-false"_s)->parentItem()->y());

        // A topic opened and closed by hand.
        QVERIFY(!shown(u"help-online-false-body"_s));
        click(u"help-online-false-head"_s);
        QTRY_VERIFY(shown(u"help-online-false-body"_s));
        click(u"help-online-false-head"_s);
        QTRY_VERIFY(!shown(u"help-online-false-body"_s));

        click(u"velk-help-back"_s);
        QTRY_VERIFY(!find(u"velk-help-page"_s));
    }

    void theContactFormSendsATicket() {
        m_server->on("POST", u"/api/v1/help/ticket"_s,
                     ScriptedReply::json(200, QByteArray(R"({"ok":true,"ticket_id":42})")));
        // A spy records only what is emitted after it is made, so it has to exist before the form
        // is sent.
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        click(u"velk-help-button"_s);
        QTRY_VERIFY(shown(u"velk-help-contact"_s));
        click(u"velk-help-contact"_s);
        QTRY_VERIFY(shown(u"velk-help-contact-send"_s));
        QTest::qWait(300); // the dialog's opening transition
        type(u"velk-help-contact-contact"_s, u"98450 12345"_s);
        type(u"velk-help-contact-message"_s, u"My pay is late."_s);
        click(u"velk-help-contact-send"_s);
        QTRY_COMPARE(m_server->requests("POST", u"/api/v1/help/ticket"_s).size(), 1);
        const QJsonObject sent = m_server->last().jsonBody();
        // The name field was left blank. A missing key would also read as an empty string, so this
        // holds whether or not the key is sent.
        QCOMPARE(sent.value(u"name"_s).toString(), QString());
        QCOMPARE(sent.value(u"contact"_s).toString(), u"98450 12345"_s);
        QCOMPARE(sent.value(u"message"_s).toString(), u"My pay is late."_s);
        QTRY_VERIFY(!find(u"velk-help-contact-dialog"_s));
        QTRY_COMPARE(notices.size(), 1);
        // Argument 1 is the notice's text, and its 42 is the ticket_id of the scripted reply.
        QCOMPARE(notices.first().at(1).toString(),
                 u"Thank you — we will reply on your phone or email. Ticket no. 42"_s);

        // Opened again, the form is empty.
        click(u"velk-help-contact"_s);
        QTRY_VERIFY(shown(u"velk-help-contact-cancel"_s));
        QCOMPARE(textOf(u"velk-help-contact-message"_s), QString());
        QTest::qWait(300);
        click(u"velk-help-contact-cancel"_s);
        QTRY_VERIFY(!find(u"velk-help-contact-dialog"_s));
        // The count is still the one from the first sending, so neither opening the form again nor
        // cancelling it posted anything.
        QCOMPARE(m_server->requests("POST", u"/api/v1/help/ticket"_s).size(), 1);
    }

    // For a signed-in partner the form starts with their name and phone from their record (to
    // change if they like); in the message box Tab goes on to the buttons, as in every desktop
    // form, instead of writing a tab into the message, and through them in the order they are
    // shown (and read): Cancel, then Send.
    void theContactFormStartsWithThePartnerAndTabMovesOn() {
        m_server->on("GET", u"/api/v1/delivery/me"_s,
                     ScriptedReply::json(
                         200, QByteArray(R"({"me":{"id":17,"business":"shop","partner":true,)"
                                         R"("active":true,"name":"Asha Devi","phone":"+91 98450 12345"}})")));
        QVERIFY(await(m_run->session.refreshMe()));
        m_server->on("POST", u"/api/v1/help/ticket"_s,
                     ScriptedReply::json(200, QByteArray(R"({"ok":true,"ticket_id":43})")));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        click(u"velk-help-button"_s);
        QTRY_VERIFY(shown(u"velk-help-contact"_s));
        click(u"velk-help-contact"_s);
        QTRY_VERIFY(shown(u"velk-help-contact-send"_s) && find(u"velk-help-contact-send"_s)->height() > 0);
        QCOMPARE(textOf(u"velk-help-contact-name"_s), u"Asha Devi"_s);
        QCOMPARE(textOf(u"velk-help-contact-contact"_s), u"+91 98450 12345"_s);

        type(u"velk-help-contact-message"_s, u"Late"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QCOMPARE(textOf(u"velk-help-contact-message"_s), u"Late"_s);
        QTRY_VERIFY(find(u"velk-help-contact-cancel"_s)->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(find(u"velk-help-contact-send"_s)->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(find(u"velk-help-contact-cancel"_s)->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(find(u"velk-help-contact-message"_s)->hasActiveFocus());
        QCOMPARE(textOf(u"velk-help-contact-message"_s), u"Late"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(find(u"velk-help-contact-send"_s)->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Return); // the focused button is pressed
        QTRY_COMPARE(m_server->requests("POST", u"/api/v1/help/ticket"_s).size(), 1);
        const QJsonObject sent = m_server->last().jsonBody();
        QCOMPARE(sent.value(u"name"_s).toString(), u"Asha Devi"_s);
        QCOMPARE(sent.value(u"contact"_s).toString(), u"+91 98450 12345"_s);
        QCOMPARE(sent.value(u"message"_s).toString(), u"Late"_s);
    }
};

// The test class is declared in this .cpp, so its meta-object code has to be included below for
// the slots to be found and run.
QTEST_MAIN(TestVelkHelpView)
#include "tst_velk_help_view.moc"
