#include "scenarios.h"

#include "core/detach.h"
#include "i18n/i18n.h"
#include "link/velk_link_text.h"
#include "main.h"
#include "places_scenarios.h"
#include "platform/desktop_pickers.h"
#include "platform/platform.h"
#include "screens/deliver_sheet.h"
#include "screens/fail_dialog.h"
#include "screens/job_screen.h"
#include "screens/login_screen.h"
#include "screens/me_screen.h"
#include "screens/velk_apps_page.h"
#include "screens/velk_help_page.h"
#include "support/fake_platform.h"
#include "support/scene.h"

#include <functional>
#include <map>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

namespace {

// A made-up photo of a door (a frame, a panel and a handle in one of five colours), written as a
// JPEG under the temporary folder at `name` + ".jpg"; gives its path.
QString samplePicture(const QString &name, int shade) {
    static const QColor doors[] = {QColor(0x8d, 0x5a, 0x3b), QColor(0x2e, 0x5e, 0x8c),
                                   QColor(0x6b, 0x8e, 0x23), QColor(0x9c, 0x27, 0x4a),
                                   QColor(0x55, 0x55, 0x60)};
    QImage picture(480, 640, QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xd2, 0xc4));
    QPainter paint(&picture);
    paint.fillRect(110, 90, 260, 520, QColor(0x3a, 0x32, 0x2a));
    paint.fillRect(125, 105, 230, 505, doors[shade % 5]);
    paint.fillRect(150, 140, 180, 180, doors[shade % 5].darker(120));
    paint.setBrush(QColor(0xe8, 0xc5, 0x4a));
    paint.drawEllipse(QPointF(320, 380), 12, 12);
    paint.end();
    const QString path =
        QDir::temp().filePath(QStringLiteral("kalivo-screenshot-") + name + QStringLiteral(".jpg"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    picture.save(path, "JPG", 85);
    return path;
}

// Makes the device look signed in by storing a token among the secrets and the account, as JSON in
// UTF-8, among the preferences. The id and business in `me` must agree with the end of the other
// keys a scenario writes: id 17 at Fresh Mart goes with "delivery.jobs.17@Fresh Mart".
void signIn(FakePlatform &device, const char *me) {
    device.secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("screenshot-token"));
    device.prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
}

const std::map<QString, std::function<void(FakePlatform &)>> &scenarios() {
    static const std::map<QString, std::function<void(FakePlatform &)>> all = {
        {QStringLiteral("first-run"), [](FakePlatform &) {}},
        {QStringLiteral("pending"),
         [](FakePlatform &d) {
             signIn(d,
                    R"({"id":21,"business":"Fresh Mart","name":"Ravi Kumar","partner":true,"active":false,)"
                    R"("deposit":{"status":"pending","amount":500,"link":"https://pay.example/d/21"}})");
         }},
        {QStringLiteral("jobs"),
         [](FakePlatform &d) {
             // A working partner without signal: every block of the jobs tab from the saved lists,
             // and two proofs on the device, one of them refused by the store.
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                       R"("active":true,"vehicle":"bike","rating":4.8})");
             d.prefs->values.insert(
                 QStringLiteral("delivery.jobs.17@Fresh Mart"),
                 QStringLiteral(
                     R"({"cash":{"amount":1850.5,"orders":2},)"
                     R"("codes":[{"id":71,"kind":"pickup","code":"4821","order_no":"FM-1042"},)"
                     R"({"id":72,"kind":"cash","code":"9913","amount":1850.5}],)"
                     R"("runs":[{"id":1042,"name":"Ravi Kumar","order_no":"FM-1042","address":"12, MG Road, near City Bank, Bengaluru","cod":true,"collect":349.5,"otp_sent":true},)"
                     R"({"id":1043,"name":"Meena Iyer","order_no":"FM-1043","address":"5, Park Street, Indiranagar","otp_sent":true},)"
                     R"({"id":1044,"name":"","order_no":"FM-1044","area":"Koramangala"}],)"
                     R"("waiting":[{"id":1051,"order_no":"FM-1051","area":"HSR Layout","fee":45}],)"
                     R"("pickups":[{"id":301,"name":"Anil Sharma","return_no":"R-301","count":2,"address":"9, Lake Road, Ulsoor"}],)"
                     R"("board":[{"id":2001,"area":"Whitefield","order_no":"FM-2001","count":3,"km":4.2,"cod":true,"collect":500,"fee":60},)"
                     R"({"id":2002,"area":"Marathahalli","order_no":"FM-2002","count":1,"km":2.8,"fee":35}],)"
                     R"("_at":"2026-12-16T08:55:00Z"})"));
             d.prefs->values.insert(
                 QStringLiteral("delivery.pod.17@Fresh Mart"),
                 QStringLiteral(
                     R"([{"uid":"1765875300000000-1043","oid":1043,"order_no":"FM-1043","otp":"5521","lat":null,"lng":null,"photo":null,"made_at":"2026-12-16T08:55:00Z","error":null},)"
                     R"({"uid":"1765875400000000-1044","oid":1044,"order_no":"FM-1044","otp":"1234","lat":null,"lng":null,"photo":null,"made_at":"2026-12-16T08:56:40Z","error":"The delivery code is wrong.","code":"bad_otp"}])"));
         }},
        {QStringLiteral("money-partner"),
         [](FakePlatform &d) {
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                       R"("active":true,"vehicle":"bike","rating":4.8,"ratings":12})");
         }},
        {QStringLiteral("money-rider"),
         [](FakePlatform &d) {
             signIn(d, R"({"id":18,"business":"Fresh Mart","name":"Ravi Kumar","online":true,"active":true,)"
                       R"("vehicle":"Splendor"})");
         }},
        {QStringLiteral("me"),
         [](FakePlatform &d) {
             // A gig partner with one proof still waiting on the device.
             signIn(d,
                    R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                    R"("active":true,"vehicle":"bike","phone":"+91 98450 12345","rating":4.8,"ratings":12})");
             d.prefs->values.insert(
                 QStringLiteral("delivery.pod.17@Fresh Mart"),
                 QStringLiteral(
                     R"([{"uid":"1765875300000000-1043","oid":1043,"order_no":"FM-1043","otp":"5521",)"
                     R"("lat":null,"lng":null,"photo":null,"made_at":"2026-12-16T08:55:00Z","error":null}])"));
         }},
        {QStringLiteral("rejected"),
         [](FakePlatform &d) {
             signIn(d,
                    R"({"id":22,"business":"Fresh Mart","name":"Meena","active":false,"status":"rejected",)"
                    R"("store_phone":"+91 80 4123 4567"})");
         }},
        {QStringLiteral("job-cod"),
         [](FakePlatform &d) {
             // A cash-on-delivery run out for delivery, without signal: the saved record with its
             // pickup code, items and the store's notes (--view JobScreen --id 1042).
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                       R"("active":true,"vehicle":"bike","rating":4.8})");
             d.prefs->values.insert(
                 QStringLiteral("delivery.jobs.17@Fresh Mart"),
                 QStringLiteral(
                     R"({"codes":[{"id":71,"kind":"pickup","code":"4821","order_no":"FM-1042"}],)"
                     R"("runs":[{"id":1042,"name":"Ravi Kumar","order_no":"FM-1042","status":"dispatched",)"
                     R"("address":"12, MG Road, near City Bank","city":"Bengaluru","pincode":"560001",)"
                     R"("phone":"+91 98450 12345","map":"https://maps.example/?q=12.975,77.606",)"
                     R"("cod":true,"collect":349.5,"otp_sent":false,"count":3,)"
                     R"("items":[{"name":"Basmati rice 5 kg","qty":1},{"name":"Toor dal","qty":"0.5"},)"
                     R"({"name":"Amul butter 100 g","qty":2.0}],)"
                     R"("notes":"Ring the bell twice. Leave nothing with the guard."}],)"
                     R"("_at":"2026-12-16T08:55:00Z"})"));
         }},
        {QStringLiteral("pickup"),
         [](FakePlatform &d) {
             // A return pickup from the saved lists, without signal (--view PickupScreen --id 301).
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                       R"("active":true,"vehicle":"bike","rating":4.8})");
             d.prefs->values.insert(
                 QStringLiteral("delivery.jobs.17@Fresh Mart"),
                 QStringLiteral(R"({"pickups":[{"id":301,"name":"Anil Sharma","return_no":"R-301","count":2,)"
                                R"("address":"9, Lake Road, Ulsoor","city":"Bengaluru","pincode":"560008",)"
                                R"("phone":"+91 99000 11223","map":"https://maps.example/?q=12.98,77.62",)"
                                R"("reason":"Wrong size delivered","code_sent":true,"order_no":"FM-0998",)"
                                R"("items":[{"name":"Cotton shirt, blue","qty":1,"reason":"Too small"},)"
                                R"({"name":"Leather belt","qty":1}]}],)"
                                R"("_at":"2026-12-16T08:55:00Z"})"));
         }},
        // The deliver sheet and the fail dialog over the cash-on-delivery run of "job-cod"; the
        // screenshot tool opens them.
        {QStringLiteral("deliver-sheet"),
         [](FakePlatform &d) { seedScenario(QStringLiteral("job-cod"), d); }},
        // The same sheet on a computer whose location is switched off, asked for once again.
        {QStringLiteral("deliver-sheet-no-location"),
         [](FakePlatform &d) {
             seedScenario(QStringLiteral("job-cod"), d);
             d.locator->enabled = false;
         }},
        {QStringLiteral("fail-dialog"), [](FakePlatform &d) { seedScenario(QStringLiteral("job-cod"), d); }},
        {QStringLiteral("jobs-keyboard"), [](FakePlatform &d) { seedScenario(QStringLiteral("jobs"), d); }},
        {QStringLiteral("deliver-sheet-keyboard"),
         [](FakePlatform &d) { seedScenario(QStringLiteral("job-cod"), d); }},
        {QStringLiteral("photo-picker"), [](FakePlatform &d) { seedScenario(QStringLiteral("job-cod"), d); }},
        // The service refuses, and its message shows: a delivery link at sign-in ("login-refused"),
        // the money tab ("money-refused"), and a proof at the door, in the dialog over the job page
        // of "job-cod" ("not-delivered"). "sign-out" asks the partner on the Me tab of "me".
        {QStringLiteral("login-refused"), [](FakePlatform &) {}},
        {QStringLiteral("money-refused"),
         [](FakePlatform &d) { seedScenario(QStringLiteral("money-partner"), d); }},
        {QStringLiteral("not-delivered"),
         [](FakePlatform &d) { seedScenario(QStringLiteral("job-cod"), d); }},
        {QStringLiteral("sign-out"), [](FakePlatform &d) { seedScenario(QStringLiteral("me"), d); }},
        // The jobs tab with the notice of a new board job, which stays until it is dismissed.
        {QStringLiteral("new-job"), [](FakePlatform &d) { seedScenario(QStringLiteral("jobs"), d); }},
        // The same with the number to copy after a call this computer could not make: two staying
        // notices, one above the other.
        {QStringLiteral("new-job-and-copy"),
         [](FakePlatform &d) { seedScenario(QStringLiteral("jobs"), d); }},
        // The help page over the home shell: the built-in topics without signal ("help"), the
        // delivery topic opened, an answer with its sources (the service answers the question
        // and keeps the topics waiting), and the contact form.
        {QStringLiteral("help"), [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        {QStringLiteral("help-topic"), [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        {QStringLiteral("help-answer"), [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        // The contact form starts with the partner's name and phone from their record.
        {QStringLiteral("help-contact"),
         [](FakePlatform &d) {
             seedScenario(QStringLiteral("home"), d);
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","phone":"+91 98450 11111",)"
                       R"("partner":true,"online":true,"active":true})");
         }},
        // The apps page over the home shell: the built-in catalogue with the partner's details to
        // share and nothing to update ("apps"), a registry that offers a newer build
        // ("apps-update"), that build being downloaded with its progress dialog
        // ("apps-updating"), and its install failed after a good download ("apps-not-installed").
        {QStringLiteral("apps"), [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        {QStringLiteral("apps-update"), [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        {QStringLiteral("apps-updating"), [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        {QStringLiteral("apps-not-installed"),
         [](FakePlatform &d) { seedScenario(QStringLiteral("home"), d); }},
        {QStringLiteral("home"),
         [](FakePlatform &d) {
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                       R"("active":true,"vehicle":"bike","rating":4.8})");
         }},
    };
    return all;
}

} // namespace

// Feeds both the help text of --scenario and the error for an unknown name, so a new table entry
// shows up in them by itself.
QStringList scenarioNames() {
    QStringList names;
    for (const auto &[name, seed] : scenarios())
        names << name;
    // The table's names come first, in alphabetical order, followed by the placement scenarios in
    // their own order.
    return names + placesScenarioNames();
}

// Adds a scenario's values to the device without clearing what it already holds. Gives false only
// when neither this table nor the placement scenarios know the name, which Stage turns into an
// exception.
bool seedScenario(const QString &name, FakePlatform &device) {
    const auto it = scenarios().find(name);
    // The table is asked first, so a name present in both places would be seeded from here.
    if (it == scenarios().end())
        return seedPlacesScenario(name, device);
    // May come back into seedScenario once: "deliver-sheet" seeds "job-cod". The scenarios used as
    // a base ("jobs", "job-cod" and "home") seed the device directly, which ends the recursion.
    it->second(device);
    return true;
}

QList<ScenarioReply> scenarioReplies(const QString &name) {
    // What the service answers in these scenarios; every other request waits for ever.
    static const QByteArray history =
        R"({"deliveries":[{"order_no":"FM-1038","name":"Priya Nair","delivered_at":"2026-12-16T06:40:00Z",)"
        R"("area":"Indiranagar","photo":true,"gps":true,"total":1499},)"
        R"({"order_no":"FM-1031","name":"Kiran Rao","delivered_at":"2026-12-15T13:05:00Z","area":"HSR Layout",)"
        R"("photo":false,"gps":true,"total":349.5},)"
        R"({"order_no":"FM-1027","name":"Farah Khan","area":"Ulsoor","total":86}]})";
    static const QByteArray money =
        R"({"cash":{"amount":1850.5,"orders":2,"list":[{"order_no":"FM-1042","at":"2026-12-16T07:10:00Z","amount":1501},)"
        R"({"order_no":"FM-1040","at":"2026-12-16T05:25:00Z","amount":349.5}]},)"
        R"("earnings":{"today":320,"owed":1240,"paid":18650,"jobs":214,"list":[)"
        R"({"order_no":"FM-1042","km":4.2,"at":"2026-12-16T07:10:00Z","amount":60,"status":"due"},)"
        R"({"order_no":"FM-1038","km":2.8,"at":"2026-12-16T06:40:00Z","amount":45,"status":"due"},)"
        R"({"order_no":"FM-1020","at":"2026-12-14T12:00:00Z","amount":55,"status":"paid"}]},)"
        R"("deposit":{"status":"pending","amount":1000,"held":0,"link":"https://pay.example/d/17"}})";
    static const QByteArray riderMoney =
        R"({"cash":{"amount":0,"orders":0,"list":[]},"earnings":{"today":320,"owed":0,"paid":0,"jobs":3},)"
        R"("deposit":{"status":"paid","amount":1000,"held":750}})";
    const QString moneyPath = QStringLiteral("/api/v1/delivery/money");
    const QString historyPath = QStringLiteral("/api/v1/delivery/history");
    if (name == QLatin1String("money-partner") || name == QLatin1String("me"))
        return {{moneyPath, money}, {historyPath, history}};
    if (name == QLatin1String("money-rider"))
        return {{moneyPath, riderMoney}, {historyPath, history}};
    if (name == QLatin1String("login-refused"))
        return {
            {QStringLiteral("POST /api/v1/delivery/signin"),
             R"({"error":"This delivery link has expired. Ask the store for a new one.","code":"link_expired"})",
             403}};
    if (name == QLatin1String("money-refused"))
        return {{moneyPath,
                 R"({"error":"Money is shown once the store has approved you.","code":"not_active"})", 403}};
    if (name == QLatin1String("not-delivered"))
        return {
            {QStringLiteral("POST /api/v1/delivery/jobs/1042/deliver"),
             R"({"error":"The delivery code is wrong — ask the customer to read it again.","code":"bad_otp"})",
             422}};
    if (name == QLatin1String("help-answer"))
        return {
            {QStringLiteral("POST /api/v1/help/ask"),
             R"({"answer":"Give the cash at the store's counter. The cashier counts it and asks for your )"
             R"(**cash hand-back code**, which the Jobs tab shows under **Codes for the store**.",)"
             R"("sources":[{"id":"delivery-app","title":"KALIVO Delivery app — deliveries, proof at the door, )"
             R"(codes, cash and earnings"},{"id":"apps-overview","title":"Our apps: install, update and )"
             R"(connect them"}]})"}};
    const QString registryPath = QStringLiteral("/static/velk-apps.json");
    const QString manifestPath = QStringLiteral("/static/app-content/delivery/manifest.json");
    if (name == QLatin1String("apps")) // not a registry: the built-in catalogue stays
        return {{registryPath, "{}"}, {manifestPath, R"({"files":{}})"}};
    if (name == QLatin1String("apps-update") || name == QLatin1String("apps-updating") ||
        name == QLatin1String("apps-not-installed"))
        return {{manifestPath, R"({"files":{}})"},
                {registryPath,
                 R"({"apps":[{"id":"delivery","name":"KALIVO Delivery","emoji":"🛵","section":"business",)"
                 R"("linux":{"build":493000,"zip":"https://127.0.0.1:1/delivery-493000.zip","size":9},)"
                 R"("windows":{"build":493000,"zip":"https://127.0.0.1:1/delivery-493000.zip","size":9}},)"
                 R"({"id":"shop","name":"KALIVO Shop","emoji":"🛒","section":"general",)"
                 R"("about":"Order groceries and daily needs from stores near you."},)"
                 R"({"id":"chat","name":"KALIVO Chat","emoji":"💬","section":"social",)"
                 R"("about":"Chat, calls and photos with the people you know."},)"
                 R"({"id":"khata","name":"KALIVO Khata","emoji":"📒","section":"business",)"
                 R"("about":"Customer credit, stock and daily sales for a small shop."},)"
                 R"({"id":"stars","name":"KALIVO Stars","emoji":"🔮","section":"occult",)"
                 R"("about":"Birth charts and readings for astrologers and their clients."}]})"}};
    return {};
}

void openScenarioViews(const QString &name, AppRuntime &run) {
    openPlacesScenarioViews(name, run);
    if (name.startsWith(QLatin1String("apps"))) {
        auto *apps = new VelkAppsPage(*run.root, &run);
        startDetached(run.navigator.push(QStringLiteral("VelkAppsPage"), apps), "screenshot apps page");
    }
    if (name == QLatin1String("apps-updating")) {
        auto *progress = new VelkUpdateProgress(QStringLiteral("🛵 KALIVO Delivery"), &run);
        progress->setFraction(0.42);
        startDetached(run.navigator.openDialog(QStringLiteral("VelkUpdateDialog"), progress),
                      "screenshot update dialog");
    }
    if (name == QLatin1String("apps-not-installed"))
        run.navigator.notify(rt(QStringLiteral("Could not install the update — try again later.")));
    if (name.startsWith(QLatin1String("help"))) {
        auto *help = new VelkHelpPage(*run.root, &run);
        if (name == QLatin1String("help-topic"))
            help->setExpanded(QStringLiteral("help-delivery-app-false"), true);
        if (name == QLatin1String("help-answer")) {
            help->setQuestion(QStringLiteral("Where do I hand over the cash I collected?"));
            help->sendQuestion();
        }
        startDetached(run.navigator.push(QStringLiteral("VelkHelpPage"), help), "screenshot help page");
        if (name == QLatin1String("help-contact"))
            startDetached(run.navigator.openDialog(QStringLiteral("VelkHelpContact"), help),
                          "screenshot contact form");
    }
    if (name == QLatin1String("login-refused")) { // a link pasted and sent
        if (auto *login = run.rootItem->findChild<LoginScreen *>()) {
            login->setLink(QStringLiteral("https://kalivo.example/delivery/run/expired-link"));
            login->submit();
        }
    }
    if (name == QLatin1String("not-delivered")) {
        // The partner confirms the code at the door; the store refuses the proof.
        QObject::connect(&run.navigator, &Navigator::openRequested, &run,
                         [&run](int request, Navigator::Kind, const QString &view, QObject *controller) {
                             auto *sheet = qobject_cast<DeliverSheet *>(controller);
                             if (view != QLatin1String("DeliverSheet") || !sheet)
                                 return;
                             sheet->setCode(QStringLiteral("4821"));
                             const QVariantMap proof = sheet->result();
                             QTimer::singleShot(
                                 0, &run, [&run, request, proof] { run.navigator.close(request, proof); });
                         });
        if (auto *job = run.findChild<JobScreen *>())
            job->deliver();
    }
    if (name == QLatin1String("sign-out")) {
        if (auto *me = run.rootItem->findChild<MeScreen *>())
            me->signOut();
    }
    if (name == QLatin1String("deliver-sheet")) { // cash on delivery, part of a code typed
        auto *sheet = new DeliverSheet(*run.root, 349.5, false, &run);
        sheet->setCode(QStringLiteral("4821"));
        sheet->begin();
        startDetached(run.navigator.openSheet(QStringLiteral("DeliverSheet"), sheet), "screenshot sheet");
    }
    if (name == QLatin1String("deliver-sheet-no-location")) {
        auto *sheet = new DeliverSheet(*run.root, 349.5, false, &run);
        sheet->setCode(QStringLiteral("4821"));
        sheet->begin();
        sheet->retryLocation(); // found off at once (the fake device), then asked for again
        startDetached(run.navigator.openSheet(QStringLiteral("DeliverSheet"), sheet), "screenshot sheet");
    }
    if (name == QLatin1String("deliver-sheet-keyboard")) {
        // Walked with the keyboard: the code typed, the cash ticked, a photo taken (its
        // thumbnail in the row) and the focus ring on the confirm button.
        auto *sheet = new DeliverSheet(*run.root, 349.5, false, &run);
        sheet->keep(
            DoorDraft{QStringLiteral("4821"), true,
                      UploadFile{QStringLiteral("door.jpg"), samplePicture(QStringLiteral("door"), 0)}},
            LocationFix::at(12.9716, 77.5946, 8));
        sheet->begin();
        startDetached(run.navigator.openSheet(QStringLiteral("DeliverSheet"), sheet), "screenshot sheet");
        QTimer::singleShot(700, run.rootItem, [root = run.rootItem] {
            if (QQuickItem *confirm = testing::findItem(root, QStringLiteral("pod-confirm")))
                confirm->forceActiveFocus(Qt::TabFocusReason);
        });
    }
    if (name == QLatin1String("jobs-keyboard")) {
        // Walked down with Tab to the last open job, which the list scrolled into sight.
        QTimer::singleShot(700, run.rootItem, [root = run.rootItem] {
            QQuickWindow *window = root->window();
            for (int press = 0; press < 60 && window; ++press) {
                QTest::keyClick(window, Qt::Key_Tab);
                if (window->activeFocusItem() &&
                    window->activeFocusItem()->objectName() == QLatin1String("accept-2002"))
                    break;
            }
        });
    }
    if (name == QLatin1String("photo-picker")) {
        // The picture picker in a folder of door photos, the second tile reached with the keyboard.
        const QString folder = QDir::temp().filePath(QStringLiteral("kalivo-screenshot-pictures"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/Earlier"));
        for (int i = 0; i < 5; ++i)
            samplePicture(QStringLiteral("pictures/door-%1").arg(i + 1), i);
        run.context().platform.prefs->setString(QuickFilePicker::folderKey(), folder);
        static std::unique_ptr<QuickFilePicker> picker;
        picker = std::make_unique<QuickFilePicker>(
            QuickViews(run.rootItem->window(), qmlEngine(run.rootItem)), *run.context().platform.prefs);
        startDetached(picker->pickImage(), "screenshot picture picker");
        QTimer::singleShot(700, run.rootItem,
                           [window = run.rootItem->window()] { QTest::keyClick(window, Qt::Key_Right); });
    }
    if (name == QLatin1String("fail-dialog")) { // a reason chosen
        auto *dialog = new FailDialog(&run);
        dialog->setReason(QStringLiteral("Customer not answering the phone"));
        startDetached(run.navigator.openDialog(QStringLiteral("FailDialog"), dialog), "screenshot dialog");
    }
    if (name == QLatin1String("new-job") || name == QLatin1String("new-job-and-copy"))
        startDetached(run.navigator.notifyWithAction(t(QStringLiteral("A new job is on the board.")),
                                                     t(QStringLiteral("See"))),
                      "screenshot notice");
    if (name == QLatin1String("new-job-and-copy"))
        startDetached(
            run.navigator.notifyWithAction(t(QStringLiteral("Nothing on this computer can make the call")) +
                                               QStringLiteral(": +91 98450 12345"),
                                           t(QStringLiteral("Copy"))),
            "screenshot copy notice");
}
