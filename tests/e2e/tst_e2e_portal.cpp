// The partner's road with a Wi-Fi portal on the way, against the stand-in service, the whole
// application shown in an offscreen window: signing in, going online and offline, taking a job,
// the proof at the door with its photo, a failed delivery, money, help and placements, first
// while the portal answers every request with its login page (or sends it there with a
// redirect), then with the portal gone. Nothing is shown as done that the service did not
// record; the proof waits on the phone and reaches the service once, under its first key. A
// customer whose name, address, items and notes hold markup with pictures is on the road the
// whole time, and nothing ever calls the address of those pictures.
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "link/velk_places.h"
#include "screens/deliver_sheet.h"
#include "screens/home_shell.h"
#include "screens/job_screen.h"
#include "screens/jobs_screen.h"
#include "screens/login_screen.h"
#include "screens/money_screen.h"
#include "screens/velk_help_page.h"
#include "standin_process.h"
#include "standin_records.h"
#include "support/app_fixture.h"
#include "support/await.h"
#include "support/scene.h"

#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using testing::await;

namespace {

const QString unreachable = QStringLiteral("Could not reach KALIVO — check your internet connection.");
const QString savedForLater =
    QStringLiteral("Saved on this phone — it is sent by itself when there is signal.");
} // namespace

class TestE2ePortal : public QObject {
    Q_OBJECT

    struct Opened {
        int request = 0;
        QString view;
        QPointer<QObject> controller;
    };

    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<ScriptedServer> m_watcher; // the planted pictures' address
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;
    QList<Opened> m_opened;
    QStringList m_notices;
    qint64 m_planted = 0;
    QString m_photo;

    void portal(const char *mode) {
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/portal"), {{"mode", mode}}), 200);
    }

    // The controller of the one screen of this kind the root shows now.
    template <typename Controller> Controller *shown() {
        QList<Controller *> found;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            found = m_run->rootItem->findChildren<Controller *>();
            if (found.size() == 1)
                return found.front();
            QTest::qWait(20);
        }
        return nullptr;
    }

    // The view of this name the navigator opened last, once it is open.
    const Opened *opened(const QString &view, qsizetype after) {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            for (qsizetype i = m_opened.size() - 1; i >= after; --i)
                if (m_opened[i].view == view)
                    return &m_opened[i];
            QTest::qWait(20);
        }
        return nullptr;
    }

    bool noticeSince(qsizetype since, const QString &text) const {
        return m_notices.mid(since).contains(text);
    }

    Json state() { return m_standin->state(); }

    // The accepted proofs the service holds for an order.
    int proofsFor(const QString &orderNo) {
        int accepted = 0;
        const Json now = state();
        for (const Json &proof : now["proofs"])
            if (text(proof, "ref_no") == orderNo && text(proof, "accepted") == QLatin1String("1"))
                ++accepted;
        return accepted;
    }

    QString deliveryCode(qint64 id) {
        return text(findBy(state()["runs"], "id", QString::number(id)), "otp");
    }

    bool inList(const char *list, qint64 id) {
        return idIn(findBy(state()[list], "id", QString::number(id))) == id;
    }

    // The job page of a run, opened from the jobs tab and shown with the service's record.
    QPointer<JobScreen> openJob(JobsScreen &jobs, qint64 id) {
        const qsizetype before = m_opened.size();
        jobs.open(id);
        const Opened *page = opened(QStringLiteral("JobScreen"), before);
        if (!page)
            return nullptr;
        const QPointer<JobScreen> screen = qobject_cast<JobScreen *>(page->controller.data());
        if (!screen ||
            !QTest::qWaitFor([&] { return !screen || (screen->hasRecord() && !screen->loading()); }))
            return nullptr;
        return screen;
    }

    // The proof at the door as the partner gives it: the code typed, a photo taken, confirmed.
    bool deliverWith(JobScreen &page, const QString &otp) {
        const qsizetype before = m_opened.size();
        page.deliver();
        const Opened *sheet = opened(QStringLiteral("DeliverSheet"), before);
        auto *controller = sheet ? qobject_cast<DeliverSheet *>(sheet->controller.data()) : nullptr;
        if (!controller)
            return false;
        controller->setCode(otp);
        controller->takePhoto();
        if (!QTest::qWaitFor([&] { return controller->hasPhoto(); }) || !controller->canConfirm())
            return false;
        m_run->navigator.close(sheet->request, controller->result());
        return true;
    }

    // "Couldn't deliver" with a reason from the dialog.
    bool failWith(JobScreen &page, const QString &reason) {
        const qsizetype before = m_opened.size();
        page.fail();
        const Opened *dialog = opened(QStringLiteral("FailDialog"), before);
        if (!dialog)
            return false;
        m_run->navigator.close(dialog->request, reason);
        return true;
    }

    // The partner's delivery link in the login field, then "Sign in"; the screen goes when it
    // takes.
    void signIn(QPointer<LoginScreen> login) {
        QVERIFY(login);
        login->setLink(m_standin->demoLink(QStringLiteral("gig")));
        login->submit();
        QTRY_VERIFY(!login || !login->busy());
    }

    qint64 runNumbered(const QString &orderNo) const {
        for (const Json &run : m_run->jobs.runs())
            if (text(run, "order_no") == orderNo)
                return idIn(run);
        return 0;
    }

private Q_SLOTS:
    void init() {
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
        m_watcher = std::make_unique<ScriptedServer>();
        QVERIFY(m_watcher->isListening());
        m_watcher->setFallback(ScriptedReply::text(404, "no picture", "text/plain"));
        m_app = std::make_unique<AppFixture>();
        m_photo = m_app->device->folders->temp() + QStringLiteral("/door_e2e.jpg");
        QImage door(64, 48, QImage::Format_RGB32);
        door.fill(Qt::darkCyan);
        QVERIFY(door.save(m_photo, "JPEG"));
        m_app->device->photos->answers = {m_photo, m_photo, m_photo};

        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_run = m_app->start(m_window.get(), m_standin->origin());
        QVERIFY(m_run);
        connect(&m_run->navigator, &Navigator::openRequested, this,
                [this](int request, Navigator::Kind, const QString &view, QObject *controller) {
                    m_opened << Opened{request, view, controller};
                });
        connect(&m_run->navigator, &Navigator::noticeRequested, this,
                [this](int, const QString &text, const QString &) { m_notices << text; });
    }
    void cleanup() {
        m_app.reset();
        m_window.reset();
        m_standin.reset();
        m_watcher.reset();
        m_run = nullptr;
        m_opened.clear();
        m_notices.clear();
    }

    void theRoadThroughAPortalAndAfterIt_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("a captive portal's page") << QByteArray("page");
        QTest::newRow("a redirect to its page") << QByteArray("redirect");
    }
    void theRoadThroughAPortalAndAfterIt() {
        QFETCH(QByteArray, mode);
        const qint64 gig = m_standin->partnerId(QStringLiteral("gig"));
        const QString watch = m_watcher->origin() + QStringLiteral("/planted.png");
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/jobs/planted"),
                                         {{"watch", toStd(watch)}, {"partner_id", gig}}),
                 200);
        const Json plantedRun = [&] {
            const Json now = state();
            for (const Json &run : now["runs"])
                if (text(run, "area").contains(QStringLiteral("<i>Area</i>")))
                    return run;
            return Json::object();
        }();
        m_planted = idIn(plantedRun);
        QVERIFY(m_planted > 0);
        const QString plantedNo = text(plantedRun, "order_no");

        // Signing in through the portal: the link is not taken, the partner is told why.
        portal(mode.constData());
        QPointer<LoginScreen> login = shown<LoginScreen>();
        QVERIFY(login);
        signIn(login);
        QVERIFY(login);
        QCOMPARE(login->error(), unreachable);
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Login);

        // Without the portal: the home shell, its lists and the planted customer's run.
        portal("off");
        signIn(login);
        QTRY_COMPARE(m_run->root->screen(), DeliveryApp::Screen::Home);
        QTRY_VERIFY(m_run->jobs.loaded() && !m_run->jobs.offline());
        QTRY_VERIFY(m_run->jobs.byId(m_planted).has_value());
        QPointer<JobsScreen> jobs = shown<JobsScreen>();
        QPointer<HomeShell> shell = shown<HomeShell>();
        QVERIFY(jobs && shell);
        await(jobs->_online(true));
        QVERIFY(m_run->session.online());
        QTRY_VERIFY(!m_run->jobs.board().isEmpty());
        const qint64 boardJob = idIn(m_run->jobs.board().front());
        QVERIFY(testing::click(*m_window, testing::findItem(m_run->rootItem, QStringLiteral("tab-money"))));
        QPointer<MoneyScreen> money = shown<MoneyScreen>();
        QVERIFY(money);
        QTRY_VERIFY(money->hasData());
        const QString cashBefore = money->cashAmount();
        QVERIFY(testing::click(*m_window, testing::findItem(m_run->rootItem, QStringLiteral("tab-jobs"))));
        const QString placesBefore =
            m_app->device->prefs->values.value(QStringLiteral("velk.places.en")).toString();

        // The portal is back: every action says the service could not be reached.
        portal(mode.constData());
        const qsizetype since = m_notices.size();
        await(jobs->_online(false));
        QVERIFY(noticeSince(since, unreachable));
        QVERIFY(m_run->session.online()); // the switch stays where the service has it

        await(jobs->_accept(boardJob));
        QCOMPARE(m_notices.back(), unreachable);
        QVERIFY(inList("board", boardJob));
        QVERIFY(m_run->jobs.offline()); // the refresh after it found no service: the lists stay
        QVERIFY(m_run->jobs.byId(boardJob).has_value());

        // The planted customer's run: the proof at the door is kept on the phone.
        QPointer<JobScreen> page = openJob(*jobs, m_planted);
        QVERIFY(page);
        QVERIFY(page->name().contains(QStringLiteral("<b>Planted</b>")));
        const QString otp = deliveryCode(m_planted);
        QCOMPARE(otp.size(), 6);
        QVERIFY(deliverWith(*page, otp));
        QTRY_COMPARE(m_notices.back(), savedForLater);
        QTRY_VERIFY(!page); // the page closed itself
        QCOMPARE(m_run->queue.waiting(), 1);
        QCOMPARE(proofsFor(plantedNo), 0);
        QVERIFY(inList("runs", m_planted));

        // Another run that cannot be delivered: nothing is noted while the portal answers.
        const qint64 other = runNumbered(QStringLiteral("KV-10401"));
        QVERIFY(other > 0);
        page = openJob(*jobs, other);
        QVERIFY(page);
        QVERIFY(failWith(*page, QStringLiteral("Customer not at home")));
        QTRY_COMPARE(m_notices.back(), unreachable);
        QVERIFY(page); // the page stays for another try
        QVERIFY(!inList("failed", other));
        m_run->navigator.close(page->request());
        QTRY_VERIFY(!page);

        // The queue button sends nothing and says the deliveries are safe.
        await(shell->_sendQueue(false));
        QCOMPARE(m_notices.back(), QStringLiteral("Still offline — the deliveries are safe on this phone."));
        QCOMPARE(m_run->queue.waiting(), 1);

        // Money keeps the figures the service gave; a refresh through the portal changes nothing.
        await(money->_load());
        QCOMPARE(money->cashAmount(), cashBefore);
        QVERIFY(money->errorText().isEmpty());

        // Help: the saved topics with the offline line; a question gets the offline sentence.
        const qsizetype helpBefore = m_opened.size();
        QVERIFY(testing::click(*m_window,
                               testing::findItem(m_run->rootItem, QStringLiteral("velk-help-button"))));
        const Opened *helpPage = opened(QStringLiteral("VelkHelpPage"), helpBefore);
        QVERIFY(helpPage);
        QPointer<VelkHelpPage> help = qobject_cast<VelkHelpPage *>(helpPage->controller.data());
        QVERIFY(help);
        QTRY_VERIFY(help->offline());
        help->setQuestion(QStringLiteral("How do I hand back cash?"));
        await(help->_sendQuestion());
        QCOMPARE(help->entries().value(0).toMap().value(QStringLiteral("answer")).toString(),
                 QStringLiteral("No internet — showing the help saved on this device."));
        m_run->navigator.close(helpPage->request);
        QTRY_VERIFY(!help);

        // Placements: a fetch through the portal leaves what was shown and kept.
        await(m_run->velkPlaces.refresh(QStringLiteral("en")));
        QCOMPARE(m_app->device->prefs->values.value(QStringLiteral("velk.places.en")).toString(),
                 placesBefore);

        // Nothing was shown as done.
        for (const QString &done :
             {QStringLiteral("Delivered ✓"), QStringLiteral("Job accepted — collect it from the store."),
              QStringLiteral("Noted. Bring the goods back to the store.")})
            QVERIFY2(!m_notices.contains(done), qPrintable(done));

        // The portal goes: the proof reaches the service once, under its first key, and the rest
        // of the road works.
        portal("off");
        await(shell->_sendQueue(false));
        QCOMPARE(m_notices.back(), QStringLiteral("Sent: 1"));
        QVERIFY(m_run->queue.items().isEmpty());
        QCOMPARE(proofsFor(plantedNo), 1);
        QVERIFY(inList("delivered", m_planted));
        await(shell->_sendQueue(false)); // nothing left to send twice
        QCOMPARE(proofsFor(plantedNo), 1);

        await(jobs->_accept(boardJob));
        QCOMPARE(m_notices.back(), QStringLiteral("Job accepted — collect it from the store."));
        QVERIFY(inList("waiting", boardJob));
        QVERIFY(!m_run->jobs.offline());

        page = openJob(*jobs, other);
        QVERIFY(page);
        QVERIFY(failWith(*page, QStringLiteral("Customer not at home")));
        QTRY_COMPARE(m_notices.back(), QStringLiteral("Noted. Bring the goods back to the store."));
        QTRY_VERIFY(!page);
        QVERIFY(inList("failed", other));

        await(jobs->_online(false));
        QVERIFY(!m_run->session.online());
        await(money->_load());
        QVERIFY(money->hasData());

        QVERIFY(testing::click(*m_window,
                               testing::findItem(m_run->rootItem, QStringLiteral("velk-help-button"))));
        helpPage = opened(QStringLiteral("VelkHelpPage"), m_opened.size() - 1);
        QVERIFY(helpPage);
        help = qobject_cast<VelkHelpPage *>(helpPage->controller.data());
        QVERIFY(help);
        QTRY_VERIFY(!help->offline() && !help->topics().isEmpty());
        help->setQuestion(QStringLiteral("How do I hand back cash?"));
        await(help->_sendQuestion());
        const QString answer = help->entries().value(0).toMap().value(QStringLiteral("answer")).toString();
        QVERIFY(!answer.isEmpty());
        QVERIFY(answer != QStringLiteral("No internet — showing the help saved on this device."));
        m_run->navigator.close(helpPage->request);
        QTRY_VERIFY(!help);

        // Not one call to the address of the planted pictures. A picture the application did
        // ask for there would have come before this one, which rich text does ask for: so the
        // watch sees what it must.
        QCOMPARE(m_watcher->count(), 0);
        QQmlComponent richText(m_app->engine.get());
        richText.setData("import QtQuick\nText { textFormat: Text.RichText; text: \"<img src='" +
                             watch.toUtf8() + "?field=check'>\" }",
                         QUrl());
        std::unique_ptr<QQuickItem> check(qobject_cast<QQuickItem *>(richText.create()));
        QVERIFY2(check, qPrintable(richText.errorString()));
        check->setParentItem(m_run->rootItem);
        QVERIFY(m_watcher->waitForRequests(1, 10000));
        for (const ScriptedRequest &asked : m_watcher->requests())
            QCOMPARE(asked.query.queryItemValue(QStringLiteral("field")), QStringLiteral("check"));
    }
};

QTEST_MAIN(TestE2ePortal)
#include "tst_e2e_portal.moc"
