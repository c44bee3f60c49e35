// The road of a delivery against the stand-in service, driven through the controllers of the jobs
// tab, the job page, the return pickup page and the home shell, with the test in the place of the
// views: going online, taking a job from the board, the store handing it over, the customer's code
// by SMS and the proof at the door; the same without signal, kept on the phone and sent by the
// queue's timer once the service answers again, also after the application started again; a wrong
// code refused; a return pickup collected.
#include "data/money.h"
#include "navigator_answers.h"
#include "screens/deliver_sheet.h"
#include "screens/home_shell.h"
#include "screens/job_screen.h"
#include "screens/jobs_screen.h"
#include "screens/pickup_screen.h"
#include "screens/proof_sheets.h"
#include "standin_process.h"
#include "standin_records.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>

using namespace std::chrono_literals;
using testing::await;

namespace {

const LocationFix door = LocationFix::at(12.9352, 77.6245, 9);
} // namespace

class TestE2eRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AppFixture> m_app;
    AppRuntime *m_run = nullptr;
    std::unique_ptr<NavigatorAnswers> m_nav;
    std::unique_ptr<HomeShell> m_shell;
    std::unique_ptr<JobsScreen> m_jobsTab;
    QString m_photo;
    // What the deliver sheet was opened for, the last time: the cash shown and the pickup wording.
    bool m_sheetPickup = false;
    QString m_sheetCash;

    // The customer's code the stand-in sent for an order out for delivery, or for a pickup.
    QString deliveryCode(qint64 id) {
        const Json state = m_standin->state();
        for (const Json &run : state["runs"])
            if (idIn(run) == id)
                return text(run, "otp");
        return {};
    }
    QString pickupCode(qint64 id) {
        const Json state = m_standin->state();
        for (const Json &pickup : state["pickups"])
            if (idIn(pickup) == id)
                return text(pickup, "otp");
        return {};
    }
    bool delivered(qint64 id) {
        const Json state = m_standin->state();
        for (const Json &job : state["delivered"])
            if (idIn(job) == id)
                return true;
        return false;
    }
    // Signal on the phone: the stand-in's no-signal switch, the other way round.
    void setSignal(bool on) {
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/no-signal"), {{"on", !on}}), 200);
    }

    // The deliver sheet is confirmed at once with this code, the door photo and the location.
    void answerTheSheetWith(const QString &otp) {
        m_nav->answer(QStringLiteral("DeliverSheet"), [this, otp](QObject *controller) {
            const auto *sheet = qobject_cast<DeliverSheet *>(controller);
            m_sheetPickup = sheet && sheet->pickup();
            m_sheetCash = sheet && sheet->showCash() ? sheet->cashText() : QString();
            return QVariant(
                DeliverProof{otp, UploadFile{QStringLiteral("door.jpg"), m_photo}, door}.toResult());
        });
    }

    // Taps a row of the jobs tab and gives the page's controller once its record is shown.
    template <typename Page> Page *openPage(const QString &view, qint64 id) {
        const qsizetype before = m_nav->opened.size();
        if (view == QLatin1String("PickupScreen"))
            m_jobsTab->openPickup(id);
        else
            m_jobsTab->open(id);
        if (m_nav->opened.size() != before + 1 || m_nav->opened.back().view != view)
            return nullptr;
        const QPointer<Page> page = qobject_cast<Page *>(m_nav->opened.back().controller.data());
        if (!page || !QTest::qWaitFor([&] { return !page || (page->hasRecord() && !page->loading()); }))
            return nullptr;
        return page;
    }

    bool pageOpen(const QObject *page) const {
        for (const auto &o : m_nav->openViews())
            if (o.controller == page)
                return true;
        return false;
    }

    bool hasRow(const QString &key) const { return m_jobsTab->rows()->find(key) != nullptr; }

private Q_SLOTS:
    void init() {
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
        m_app = std::make_unique<AppFixture>();
        m_run = m_app->start(nullptr, m_standin->origin());
        QVERIFY(m_run);
        // The test plays the views' part: the root view goes, the navigator is answered here.
        delete m_run->rootItem;
        m_run->rootItem = nullptr;
        m_nav = std::make_unique<NavigatorAnswers>(m_run->navigator);

        m_photo = m_app->device->folders->temp() + QStringLiteral("/door.jpg");
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(m_photo, "JPEG"));

        QCOMPARE(await(m_run->session.signIn(m_standin->demoLink(QStringLiteral("gig")))), std::nullopt);
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Home);
        m_shell = std::make_unique<HomeShell>(*m_run->root);
        m_jobsTab = std::make_unique<JobsScreen>(*m_run->root);
        m_jobsTab->setShell(m_shell.get());
        await(m_shell->_start());
        QVERIFY(m_run->jobs.loaded());
        QVERIFY(!m_run->jobs.offline());
    }
    void cleanup() {
        m_jobsTab.reset();
        m_shell.reset();
        m_nav.reset();
        m_app.reset();
        m_standin.reset();
        m_run = nullptr;
    }

    void aBoardJobIsTakenHandedOverAndDelivered() {
        await(m_jobsTab->_online(true));
        QVERIFY(m_run->session.online());
        QCOMPARE(m_jobsTab->rows()->find(QStringLiteral("head-board"))->fields.value(QStringLiteral("text")),
                 QVariant(QStringLiteral("Open jobs near you (3)")));
        const qint64 id = idIn(findBy(m_run->jobs.board(), "order_no", QStringLiteral("KV-10421")));
        QVERIFY(id > 0);

        await(m_jobsTab->_accept(id));
        QCOMPARE(m_nav->notices.back(), QStringLiteral("Job accepted — collect it from the store."));
        QVERIFY(hasRow(QStringLiteral("wait-") + QString::number(id)));
        const Json forTheStore = findBy(m_run->jobs.codes(), "order_no", QStringLiteral("KV-10421"));
        QCOMPARE(text(forTheStore, "kind"), QStringLiteral("pickup"));
        QVERIFY(hasRow(QStringLiteral("code-") + text(forTheStore, "id")));

        // At the store: the order is handed over; after a refresh it is out for delivery.
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/jobs/") + QString::number(id) +
                                         QStringLiteral("/handover")),
                 200);
        await(m_shell->_refresh());
        QVERIFY(hasRow(QStringLiteral("run-") + QString::number(id)));
        QVERIFY(!hasRow(QStringLiteral("wait-") + QString::number(id)));

        QPointer<JobScreen> page = openPage<JobScreen>(QStringLiteral("JobScreen"), id);
        QVERIFY(page);
        QVERIFY(page->showActions());
        QCOMPARE(page->sendCodeTitle(), QStringLiteral("At the door: send the code to the customer"));
        await(page->_sendCode());
        QCOMPARE(m_nav->notices.back(),
                 QStringLiteral("Code sent to the customer’s phone. Ask them for it."));
        QCOMPARE(page->sendCodeTitle(), QStringLiteral("Send the code again"));

        const QString otp = deliveryCode(id);
        QCOMPARE(otp.size(), 6);
        answerTheSheetWith(otp);
        await(page->_deliver());
        QVERIFY(!m_sheetPickup);
        QVERIFY(m_sheetCash.isEmpty()); // a prepaid order: nothing to collect
        QCOMPARE(m_nav->notices.back(), QStringLiteral("Delivered ✓"));
        QTRY_VERIFY(!page); // the page closed itself and went
        QVERIFY(m_run->jobs.byId(id) == std::nullopt);
        QTRY_VERIFY(!hasRow(QStringLiteral("run-") + QString::number(id)));
        QVERIFY(m_run->queue.items().isEmpty());
        QVERIFY(!m_shell->showQueue());

        QVERIFY(delivered(id));
        const Json state = m_standin->state();
        const Json proof = findBy(state["proofs"], "ref_no", QStringLiteral("KV-10421"));
        QCOMPARE(text(proof, "accepted"), QStringLiteral("1"));
        QCOMPARE(text(proof, "otp"), otp);
        QVERIFY(member(proof, "photo_url") && proof["photo_url"].is_string());
        QCOMPARE(text(proof, "lat"), QStringLiteral("12.9352"));
        QCOMPARE(text(proof, "lng"), QStringLiteral("77.6245"));
        QVERIFY(QDir(m_app->device->folders->appSupport()).entryList({QStringLiteral("pod_*")}).isEmpty());
    }

    void withoutSignalTheProofWaitsOnThePhoneAndGoesByItself() {
        const qint64 id = idIn(findBy(m_run->jobs.runs(), "order_no", QStringLiteral("KV-10402")));
        QVERIFY(id > 0);
        const QString otp = deliveryCode(id); // sent to the customer before the partner set out
        QCOMPARE(otp.size(), 6);

        setSignal(false);
        QPointer<JobScreen> page = openPage<JobScreen>(QStringLiteral("JobScreen"), id);
        QVERIFY(page); // the saved record shows at once, with its buttons
        QVERIFY(page->showActions());
        answerTheSheetWith(otp);
        await(page->_deliver());
        QCOMPARE(m_nav->notices.back(),
                 QStringLiteral("Saved on this phone — it is sent by itself when there is signal."));
        QTRY_VERIFY(!page);
        QCOMPARE(m_shell->queueCount(), 1);
        QVERIFY(m_shell->showQueue());
        QVERIFY(!m_shell->queueRefused());
        const JobsRow *run = m_jobsTab->rows()->find(QStringLiteral("run-") + QString::number(id));
        QVERIFY(run);
        const QVariantList chips = run->fields.value(QStringLiteral("chips")).toList();
        QCOMPARE(chips.back().toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Delivered — waiting to send"));
        QVERIFY(!delivered(id));

        // The queue's timer tries every 20 seconds; without signal the proof stays.
        m_app->device->clock->advance(20s);
        QTest::qWait(200);
        QVERIFY(!m_run->queue.busy());
        QCOMPARE(m_run->queue.waiting(), 1);

        setSignal(true);
        m_app->device->clock->advance(20s);
        QTRY_VERIFY(m_run->queue.items().isEmpty());
        QVERIFY(delivered(id));
        QTRY_VERIFY(!hasRow(QStringLiteral("run-") + QString::number(id))); // the shell refreshed
        QVERIFY(!m_shell->showQueue());
        QVERIFY(QDir(m_app->device->folders->appSupport()).entryList({QStringLiteral("pod_*")}).isEmpty());
    }

    void aProofSavedWithoutSignalIsSentAfterARestart() {
        const qint64 id = idIn(findBy(m_run->jobs.runs(), "order_no", QStringLiteral("KV-10402")));
        QVERIFY(id > 0);
        setSignal(false);
        QPointer<JobScreen> page = openPage<JobScreen>(QStringLiteral("JobScreen"), id);
        QVERIFY(page);
        answerTheSheetWith(deliveryCode(id));
        await(page->_deliver());
        QCOMPARE(m_run->queue.waiting(), 1);

        // The application starts again on the same device, still without signal.
        AppFixture again;
        again.device->prefs->values = m_app->device->prefs->values;
        again.device->secrets->secrets = m_app->device->secrets->secrets;
        AppRuntime *run = again.start(nullptr, m_standin->origin());
        QVERIFY(run);
        delete run->rootItem;
        run->rootItem = nullptr;
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
        HomeShell shell(*run->root);
        await(shell._start());
        QVERIFY(run->jobs.offline());
        QVERIFY(run->jobs.byId(id).has_value()); // the lists saved on the phone
        QCOMPARE(shell.queueCount(), 1);
        QVERIFY(!delivered(id));

        setSignal(true);
        again.device->clock->advance(20s);
        QTRY_VERIFY(run->queue.items().isEmpty());
        QVERIFY(delivered(id));
        const Json state = m_standin->state();
        const Json proof = findBy(state["proofs"], "ref_no", QStringLiteral("KV-10402"));
        QVERIFY(member(proof, "photo_url") && proof["photo_url"].is_string());
        QTRY_VERIFY(!run->jobs.byId(id).has_value());
    }

    void aWrongCodeIsNotDeliveredAndThePartnerTriesAgain() {
        const qint64 id = idIn(findBy(m_run->jobs.runs(), "order_no", QStringLiteral("KV-10401")));
        QVERIFY(id > 0);
        QPointer<JobScreen> page = openPage<JobScreen>(QStringLiteral("JobScreen"), id);
        QVERIFY(page);
        const int pageRequest = page->request();
        await(page->_sendCode());
        const QString otp = deliveryCode(id);
        QCOMPARE(otp.size(), 6);
        const QString wrong = QString(otp).replace(
            0, 1, otp.front() == QLatin1Char('9') ? QStringLiteral("1") : QStringLiteral("9"));

        answerTheSheetWith(wrong);
        page->deliver(); // waits for the dialog, which stays until the partner presses OK
        QTRY_VERIFY(m_nav->last(QStringLiteral("NotDeliveredDialog")));
        QCOMPARE(m_sheetCash, QStringLiteral("I have collected ₹860")); // cash on delivery
        const NavigatorAnswers::Opened dialog = *m_nav->last(QStringLiteral("NotDeliveredDialog"));
        QCOMPARE(dialog.controller.data(), page.data());
        QCOMPARE(page->refusalTitle(), QStringLiteral("Not delivered yet"));
        QCOMPARE(page->refusal(),
                 QStringLiteral("The code is not right. Ask the customer for the code from the SMS."));
        QCOMPARE(page->okText(), QStringLiteral("OK"));
        QVERIFY(m_run->queue.items().isEmpty()); // the refused proof is taken out
        QCOMPARE(m_shell->queueCount(), 0);
        QVERIFY(page->showActions()); // the buttons are back
        QVERIFY(pageOpen(page));
        QVERIFY(!delivered(id));
        m_nav->dismiss(dialog.request);
        QTest::qWait(50);
        QVERIFY(pageOpen(page));

        // A few seconds later with the right code: a new proof, under a new key of its own (the
        // service answers a repeated key with its first reply).
        m_app->device->clock->advance(5s);
        answerTheSheetWith(otp);
        await(page->_deliver());
        QCOMPARE(m_nav->notices.back(), QStringLiteral("Delivered ✓"));
        QTRY_VERIFY(!page);
        QVERIFY(!m_nav->isOpen(pageRequest));
        QVERIFY(delivered(id));
        // The cash of the order is now with the partner.
        QTRY_COMPARE(toD(m_run->jobs.cash()["amount"]), 540.0 + 1210.0 + 860.0);
    }

    void aReturnPickupIsCollected() {
        QCOMPARE(m_run->jobs.pickups().size(), 1);
        const qint64 id = idIn(m_run->jobs.pickups().front());
        QVERIFY(hasRow(QStringLiteral("pickup-") + QString::number(id)));
        QPointer<PickupScreen> page = openPage<PickupScreen>(QStringLiteral("PickupScreen"), id);
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("R-2207"));
        QCOMPARE(page->sendCodeTitle(), QStringLiteral("At the door: send the pickup code to the customer"));
        await(page->_sendCode());
        QCOMPARE(m_nav->notices.back(),
                 QStringLiteral("Code sent to the customer’s phone. Ask them for it."));
        QCOMPARE(page->sendCodeTitle(), QStringLiteral("Send the code again"));

        const QString otp = pickupCode(id);
        QCOMPARE(otp.size(), 6);
        answerTheSheetWith(otp);
        await(page->_collected());
        QVERIFY(m_sheetPickup);
        QCOMPARE(m_nav->notices.back(), QStringLiteral("Collected ✓ Bring it to the store."));
        QTRY_VERIFY(!page);
        QVERIFY(m_run->jobs.pickups().isEmpty());
        QTRY_VERIFY(!hasRow(QStringLiteral("pickup-") + QString::number(id)));
        // The goods go back to the store with a goods-return code.
        QCOMPARE(text(findBy(m_run->jobs.codes(), "order_no", QStringLiteral("R-2207")), "kind"),
                 QStringLiteral("return"));
        const Json state = m_standin->state();
        QCOMPARE(text(findBy(state["pickups"], "return_no", QStringLiteral("R-2207")), "status"),
                 QStringLiteral("collected"));
        QVERIFY(m_run->queue.items().isEmpty()); // a pickup is never queued
    }
};

QTEST_MAIN(TestE2eRoad)
#include "tst_e2e_road.moc"
