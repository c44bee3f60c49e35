// The stand-in service: signing in, refusing unknown partners, checking the delivery code,
// answering a repeated proof with its first reply, the store's moves, and the fault switches.
#include "standin_fixture.h"

#include <chrono>
#include <map>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QTest>
#include <set>

namespace {

// Test data columns hold QByteArray, while the HTTP client and the JSON library take std::string.
// All the bytes are copied, including any zero byte.
std::string text(const QByteArray &bytes) {
    return bytes.toStdString();
}

// Scans one job list for an order number and gives the numeric id that the request paths need. A
// row without "order_no" counts as no match, and a list without the order gives -1, which the
// tests compare against to show that a job has left a list.
long long idOf(const Json &list, const std::string &orderNo) {
    for (const auto &job : list)
        if (job.value("order_no", "") == orderNo)
            return job["id"].get<long long>();
    return -1;
}

// Builds the form of a proof of delivery: the customer's code and the position as plain text
// fields, with empty file name and type, and the photo as a file part.
httplib::MultipartFormDataItems proof(const std::string &otp, bool photo = true) {
    httplib::MultipartFormDataItems items = {
        {"otp", otp, "", ""}, {"lat", "12.9352", "", ""}, {"lng", "77.6245", "", ""}};
    // The length 14 is the four leading bytes plus the ten characters of " fake jpeg". The blank
    // after \xE0 also ends the hex escape; without it the letters "fa" would be read as further
    // hex digits. FF D8 FF is how a JPEG starts, and the delivery test looks for these bytes in
    // the stored photo.
    if (photo)
        items.push_back(
            {"photo", std::string("\xFF\xD8\xFF\xE0 fake jpeg", 14), "door.jpg", "application/octet-stream"});
    return items;
}

} // namespace

class TestStandin : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinFixture> m_standin;

    // The run KV-10401 of the approved partner, with its delivery code sent; returns its id and code.
    std::pair<long long, std::string> runWithCode() {
        // The id is looked up on each call because it belongs to this service's data, while the
        // order number is the fixed name the tests go by.
        const long long id = idOf(m_standin->get("/api/v1/delivery/jobs", "gig")["runs"], "KV-10401");
        int status = 0;
        const Json sent = m_standin->post("/api/v1/delivery/jobs/" + std::to_string(id) + "/otp",
                                          Json::object(), "gig", &status);
        // QVERIFY and QCOMPARE leave a function with a plain return, which does not fit one that
        // returns a value, so a failure here ends the run through qFatal instead.
        if (status != 200 || sent["sms"] != true)
            qFatal("the code was not sent");
        // The partner's reply only says that the message was sent. The code itself is read from
        // the operator's list of messages, which stands for the customer's phone here.
        const Json messages = m_standin->operatorState()["sms"];
        for (const auto &sms : messages)
            if (sms["ref_no"] == "KV-10401")
                return {id, sms["code"].get<std::string>()};
        // With no message for the order the code comes back empty, and a caller sees that from its
        // length.
        return {id, {}};
    }

    // Sends a proof for a job as the approved partner and hands back the raw result, so that a
    // test can compare status and body byte for byte. With an empty `key` no Idempotency-Key
    // header goes out at all, which is the case of an application that resends without one.
    httplib::Result deliver(long long id, const std::string &otp, const std::string &key = {}) {
        httplib::Headers headers = m_standin->auth("gig");
        if (!key.empty())
            headers.emplace("Idempotency-Key", key);
        // The client lives only until the end of this statement. The result owns its response, so
        // it can be returned.
        return m_standin->client()->Post("/api/v1/delivery/jobs/" + std::to_string(id) + "/deliver", headers,
                                         proof(otp));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of its data, so every case
    // starts with a new data folder, new ports and untouched counters, faults and switches. No
    // test may rely on what another one did.
    void init() { m_standin = std::make_unique<StandinFixture>(); }
    // The fixture declares its folder before the service, so destruction runs the other way round:
    // the service stops first and the folder is removed after it.
    void cleanup() { m_standin.reset(); }

    void signInTakesTheWholeLinkOrItsToken_data() {
        QTest::addColumn<QByteArray>("form"); // %1 stands for the token
        QTest::newRow("whole link") << QByteArray("https://127.0.0.1:8443/delivery/run/%1");
        QTest::newRow("link with blanks and a line break")
            << QByteArray("  https://127.0.0.1:8443/delivery/run/%1\n");
        QTest::newRow("link with a query") << QByteArray("https://127.0.0.1:8443/delivery/run/%1?src=sms");
        QTest::newRow("token alone") << QByteArray("%1");
    }
    // Puts a real token into each form of the link and expects the same bare token back. For the
    // query row, ".../run/%1?src=sms" becomes ".../run/<token>?src=sms", and the reply must carry
    // the token without "?src=sms".
    void signInTakesTheWholeLinkOrItsToken() {
        QFETCH(QByteArray, form);
        const std::string token = m_standin->token("gig");
        std::string link = text(form);
        // Replaces the two characters "%1". Each row has to contain them, since replace throws
        // when find gives no position.
        link.replace(link.find("%1"), 2, token);
        int status = 0;
        // The empty role matches no partner the tests know, so the request goes out with an empty
        // bearer token: signing in must work before the application holds a valid one.
        const Json reply = m_standin->post("/api/v1/delivery/signin", {{"link", link}}, "", &status);
        QCOMPARE(status, 200);
        QCOMPARE(reply["token"].get<std::string>(), token);
        QCOMPARE(reply["me"]["name"].get<std::string>(), std::string("Asha Verma"));
        QVERIFY(reply["me"]["partner"] == Json(true));
        QVERIFY(reply["me"]["active"] == Json(true));
    }

    void signInRefusesWhatIsNotADemoLink_data() {
        // Two kinds of refusal are kept apart: a readable link whose token nobody has gives 401,
        // while a blank link, a link that is not text or a body that is not JSON gives 400.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown token")
            << QByteArray("{\"link\":\"https://127.0.0.1:8443/delivery/run/nobody\"}") << 401;
        QTest::newRow("empty link") << QByteArray("{\"link\":\"  \"}") << 400;
        QTest::newRow("link not text") << QByteArray("{\"link\":42}") << 400;
        QTest::newRow("not JSON") << QByteArray("link=abc") << 400;
    }
    void signInRefusesWhatIsNotADemoLink() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Posted through the plain client because the fixture's post takes a Json value and could
        // not send the "link=abc" row, which is not JSON.
        auto res = m_standin->client()->Post("/api/v1/delivery/signin", text(body), "application/json");
        QVERIFY(res);
        QCOMPARE(res->status, status);
        const Json reply = Json::parse(res->body);
        // Every refusal must carry a message that can be shown, and must not hand out a token
        // along with it.
        QVERIFY(reply["error"].is_string() && !reply["error"].get<std::string>().empty());
        QVERIFY(!reply.contains("token"));
    }

    void partnerRequestsNeedAKnownToken_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("authorization");
        // Each path gives two rows, one without the header and one with a token nobody has. The id
        // in "pickups/1" need not exist, because the answer has to be 401 before any lookup
        // matters.
        for (const char *path : {"/api/v1/delivery/me", "/api/v1/delivery/jobs", "/api/v1/delivery/money",
                                 "/api/v1/delivery/history", "/api/v1/delivery/pickups/1"}) {
            QTest::addRow("GET %s without a token", path)
                << QByteArray("GET") << QByteArray(path) << QByteArray();
            QTest::addRow("GET %s with an unknown token", path)
                << QByteArray("GET") << QByteArray(path) << QByteArray("Bearer xyz");
        }
        QTest::newRow("deliver with an unknown token")
            << QByteArray("POST") << QByteArray("/api/v1/delivery/jobs/5/deliver")
            << QByteArray("Bearer xyz");
        QTest::newRow("online, not a bearer")
            << QByteArray("POST") << QByteArray("/api/v1/delivery/online") << QByteArray("Basic abc");
    }
    void partnerRequestsNeedAKnownToken() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, authorization);
        httplib::Headers headers;
        // An empty column means that the header is left out, which is another case than a header
        // with an unknown token.
        if (!authorization.isEmpty())
            headers.emplace("Authorization", text(authorization));
        auto client = m_standin->client();
        // All POST rows send the body meant for the online switch, also the deliver row, which
        // would normally take a form. It must still answer 401, so the token has to be checked
        // before the body.
        auto res = method == "GET" ? client->Get(text(path), headers)
                                   : client->Post(text(path), headers, "{\"on\":true}", "application/json");
        QVERIFY(res);
        QCOMPARE(res->status, 401);
        const Json reply = Json::parse(res->body);
        QVERIFY(!reply["error"].get<std::string>().empty());
        QCOMPARE(reply["code"].get<std::string>(), std::string("unauthorized"));
    }

    // Follows one job through the three answers to a proof: no code sent yet, wrong code, right
    // code. Then it checks everything an accepted proof changes: the runs, the cash, the history
    // and the operator's list of proofs.
    void deliveryChecksTheCustomersCode() {
        const long long id = idOf(m_standin->get("/api/v1/delivery/jobs", "gig")["runs"], "KV-10401");
        auto before = deliver(id, "123456");
        QCOMPARE(before->status, 422); // no code was sent yet
        QCOMPARE(Json::parse(before->body)["code"].get<std::string>(), std::string("otp_not_sent"));

        const auto [sameId, code] = runWithCode();
        QCOMPARE(code.size(), size_t(6));
        // The code differs from run to run, so a fixed wrong one could happen to be right. If the
        // real code is "000000" the test sends "111111", otherwise "000000".
        const std::string wrong = code == "000000" ? "111111" : "000000";
        auto refused = deliver(id, wrong);
        QCOMPARE(refused->status, 422);
        const Json refusal = Json::parse(refused->body);
        QVERIFY(!refusal["error"].get<std::string>().empty());
        QCOMPARE(refusal["code"].get<std::string>(), std::string("otp_wrong"));
        QVERIFY(idOf(m_standin->get("/api/v1/delivery/jobs", "gig")["runs"], "KV-10401") > 0); // still out

        // Read after the refusal and just before the right code, so that the difference measured
        // below comes from the accepted proof alone.
        const double cashBefore =
            m_standin->get("/api/v1/delivery/jobs", "gig")["cash"]["amount"].get<double>();
        auto accepted = deliver(id, code);
        QCOMPARE(accepted->status, 200);
        const Json jobs = m_standin->get("/api/v1/delivery/jobs", "gig");
        // The finished job leaves the runs, which idOf reports as -1, and the amount of this
        // order, 860, is added to the cash the partner holds.
        QCOMPARE(idOf(jobs["runs"], "KV-10401"), -1LL);
        QCOMPARE(jobs["cash"]["amount"].get<double>(), cashBefore + 860);
        const Json history = m_standin->get("/api/v1/delivery/history", "gig")["deliveries"];
        // The newest delivery comes first in the history, so index 0 is the one just made.
        QCOMPARE(history[0]["order_no"].get<std::string>(), std::string("KV-10401"));
        // These two flags follow from what proof() sent: the photo part, and the lat and lng
        // fields.
        QVERIFY(history[0]["photo"] == Json(true));
        QVERIFY(history[0]["gps"] == Json(true));

        // The operator sees the refused and the accepted proof, with the stored photo.
        const Json proofs = m_standin->operatorState()["proofs"];
        // The proofs are listed newest first too: index 0 is the accepted one and index 1 the
        // wrong code before it. `accepted` is a number, 1 or 0, not a JSON boolean.
        QCOMPARE(proofs[0]["accepted"].get<long long>(), 1LL);
        QCOMPARE(proofs[1]["accepted"].get<long long>(), 0LL);
        httplib::Client op("127.0.0.1", m_standin->service->operatorPort());
        auto photo = op.Get(proofs[0]["photo_url"].get<std::string>());
        QCOMPARE(photo->status, 200);
        QCOMPARE(photo->body.substr(0, 3), std::string("\xFF\xD8\xFF"));
    }

    // An application on a poor line may send the same proof more than once. The test checks that a
    // repeat, with the key or without it, is answered as a success and changes neither the cash
    // nor the earnings.
    void aRepeatedProofGetsTheFirstReply() {
        const auto [id, code] = runWithCode();
        auto first = deliver(id, code, "uid-1");
        QCOMPARE(first->status, 200);
        const double cash = m_standin->get("/api/v1/delivery/jobs", "gig")["cash"]["amount"].get<double>();

        auto again = deliver(id, code, "uid-1");
        QCOMPARE(again->status, 200);
        // The whole body is compared, so the repeat has to return the first reply as it was and
        // not a fresh one that only has the same status.
        QCOMPARE(again->body, first->body);
        // A lost reply resent without a key, with the same code, is the same delivery too.
        auto resent = deliver(id, code);
        QCOMPARE(resent->status, 200);
        QCOMPARE(m_standin->get("/api/v1/delivery/jobs", "gig")["cash"]["amount"].get<double>(),
                 cash); // counted once
        // The list holds six entries once the delivery is in it; a repeat counted again would make
        // it longer.
        QCOMPARE(m_standin->get("/api/v1/delivery/money", "gig")["earnings"]["list"].size(), size_t(6));

        // A first refusal is also what the key answers, even when the code is right by then.
        const long long other = idOf(m_standin->get("/api/v1/delivery/jobs", "gig")["runs"], "KV-10402");
        auto refused = m_standin->client()->Post(
            "/api/v1/delivery/jobs/" + std::to_string(other) + "/deliver",
            {{"Authorization", "Bearer " + m_standin->token("gig")}, {"Idempotency-Key", "uid-2"}},
            proof("999999x"));
        QCOMPARE(refused->status, 422);
        // The second request carries another code under the same key and still gets the first
        // body. A key therefore stands for one attempt, and a corrected proof needs a new key.
        auto repeat = m_standin->client()->Post(
            "/api/v1/delivery/jobs/" + std::to_string(other) + "/deliver",
            {{"Authorization", "Bearer " + m_standin->token("gig")}, {"Idempotency-Key", "uid-2"}},
            proof("whatever"));
        QCOMPARE(repeat->status, 422);
        QCOMPARE(repeat->body, refused->body);
    }

    // Walks one job through its states in order: on the board, accepted and waiting, handed over
    // by the store, dispatched, failed. Each step needs the one before it, so the order of the
    // requests matters.
    void theStoreMovesAJobFromBoardToRun() {
        int status = 0;
        const Json offline = m_standin->get("/api/v1/delivery/jobs", "gig");
        QVERIFY(offline["board"].empty()); // the board opens when the partner goes online
        m_standin->post("/api/v1/delivery/online", {{"on", true}}, "gig", &status);
        QCOMPARE(status, 200);
        // Looked up only after going online. Before that the board is empty and idOf would give
        // -1, which would then end up in the paths below.
        const long long id = idOf(m_standin->get("/api/v1/delivery/jobs", "gig")["board"], "KV-10422");
        m_standin->post("/api/v1/delivery/jobs/" + std::to_string(id) + "/accept", Json::object(), "gig",
                        &status);
        QCOMPARE(status, 200);
        m_standin->post("/api/v1/delivery/jobs/" + std::to_string(id) + "/accept", Json::object(), "gig",
                        &status);
        QCOMPARE(status, 409); // taken already

        Json jobs = m_standin->get("/api/v1/delivery/jobs", "gig");
        QCOMPARE(idOf(jobs["board"], "KV-10422"), -1LL);
        // The job keeps its id when it moves from the board to the waiting list, so the same id
        // serves all the later requests.
        QCOMPARE(idOf(jobs["waiting"], "KV-10422"), id);
        bool pickupCode = false;
        for (const auto &code : jobs["codes"])
            pickupCode |= code["kind"] == "pickup" && code["order_no"] == "KV-10422";
        // Accepting also gives the partner a pickup code for this order. The list may hold codes
        // of other kinds and orders, so the loop looks for one entry that matches both.
        QVERIFY(pickupCode);

        // The handover is the store's act and goes through the operator's port; the partner then
        // sees the job as dispatched.
        QCOMPARE(m_standin->operatorPost("/operator/api/jobs/" + std::to_string(id) + "/handover"), 200);
        const Json job = m_standin->get("/api/v1/delivery/jobs/" + std::to_string(id), "gig")["job"];
        QCOMPARE(job["status"].get<std::string>(), std::string("dispatched"));
        QCOMPARE(job["name"].get<std::string>(), std::string("Rahul Mehta"));

        // The reason is sent as free text and must reach the operator's list of failed jobs
        // unchanged.
        m_standin->post("/api/v1/delivery/jobs/" + std::to_string(id) + "/fail",
                        {{"reason", "Nobody at home"}}, "gig", &status);
        QCOMPARE(status, 200);
        const Json failed = m_standin->operatorState()["failed"];
        QCOMPARE(failed[0]["order_no"].get<std::string>(), std::string("KV-10422"));
        QCOMPARE(failed[0]["fail_reason"].get<std::string>(), std::string("Nobody at home"));
    }

    // The operator's acts reach the partner through the next request for "me". That is why `me` is
    // fetched again after them: the first reply is only a copy of the state at that time.
    void approvalAndDepositChangeMe() {
        Json me = m_standin->get("/api/v1/delivery/me", "pending")["me"];
        QVERIFY(me["active"] == Json(false));
        QCOMPARE(me["deposit"]["status"].get<std::string>(), std::string("pending"));
        QVERIFY(me["deposit"]["link"].get<std::string>().find("/pay/deposit/") != std::string::npos);
        const std::string id = std::to_string(me["id"].get<long long>());
        QCOMPARE(m_standin->operatorPost("/operator/api/partners/" + id + "/deposit-paid"), 200);
        QCOMPARE(m_standin->operatorPost("/operator/api/partners/" + id + "/approve"), 200);
        me = m_standin->get("/api/v1/delivery/me", "pending")["me"];
        QVERIFY(me["active"] == Json(true));
        QCOMPARE(me["deposit"]["status"].get<std::string>(), std::string("paid"));
        // Once the deposit is paid the link stays in the reply as an empty string; it is not left
        // out.
        QCOMPARE(me["deposit"]["link"].get<std::string>(), std::string());
    }

    void demoDataIsMadeOnceAndKept() {
        const std::string token = m_standin->token("gig");
        const auto [id, code] = runWithCode();
        QCOMPARE(deliver(id, code)->status, 200);
        // The restart builds a new service on the same temporary folder. Requests made afterwards
        // ask that service for its port, so nothing from before the restart needs updating.
        m_standin->restart();
        // The same token means that the demo partners were read back and not made again, and the
        // delivery below shows that later changes are kept as well.
        QCOMPARE(m_standin->token("gig"), token);
        QCOMPARE(
            m_standin->get("/api/v1/delivery/history", "gig")["deliveries"][0]["order_no"].get<std::string>(),
            std::string("KV-10401"));
    }

    void faultsHitTheNextRequestsToAPath_data() {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<int>("status");       // of the hit request; -1 when the connection is lost
        QTest::addColumn<QByteArray>("error"); // the envelope's message, "" for an HTML page
        // A rule with an "error" text answers with the JSON envelope; the next row leaves the text
        // out and gets an HTML page, as a proxy in front of a service might send. Each rule has a
        // count of 2, to match the two requests of the test.
        QTest::newRow("status with a message")
            << QByteArray(
                   "{\"path\":\"/api/v1/delivery/jobs\",\"mode\":\"status\",\"status\":503,\"error\":\"Down "
                   "for a minute.\",\"code\":\"maint\",\"count\":2}")
            << 503 << QByteArray("Down for a minute.");
        QTest::newRow("status as an HTML page")
            << QByteArray(
                   "{\"path\":\"/api/v1/delivery/jobs\",\"mode\":\"status\",\"status\":502,\"count\":2}")
            << 502 << QByteArray();
        // The closing "*" makes the rule cover all paths that begin this way. The text is split
        // over two literals that the compiler joins.
        QTest::newRow("every path under a prefix")
            << QByteArray("{\"path\":\"/api/v1/delivery/"
                          "*\",\"mode\":\"status\",\"status\":500,\"error\":\"x\",\"count\":2}")
            << 500 << QByteArray("x");
        QTest::newRow("dropped connection")
            << QByteArray("{\"path\":\"/api/v1/delivery/jobs\",\"mode\":\"drop\",\"count\":2}") << -1
            << QByteArray();
        // The stall of 30 seconds is far longer than the one second the client of this test waits,
        // so the client gives up and sees no reply, the same as with a dropped connection.
        QTest::newRow("stall longer than the client waits")
            << QByteArray(
                   "{\"path\":\"/api/v1/delivery/jobs\",\"mode\":\"stall\",\"seconds\":30,\"count\":2}")
            << -1 << QByteArray();
    }
    void faultsHitTheNextRequestsToAPath() {
        QFETCH(QByteArray, rule);
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        QCOMPARE(m_standin->operatorPost("/operator/api/faults", Json::parse(rule.toStdString())), 200);
        for (int i = 0; i < 2; ++i) {
            // A read timeout of one second keeps the stall row short: two requests take about two
            // seconds, not sixty.
            auto res = m_standin->client(1)->Get("/api/v1/delivery/jobs", m_standin->auth("gig"));
            // A result without a response is turned into -1, so that lost connections and real
            // statuses can share one column.
            QCOMPARE(res ? res->status : -1, status);
            if (res && !error.isEmpty())
                QCOMPARE(Json::parse(res->body)["error"].get<std::string>(), text(error));
            if (res && error.isEmpty())
                QVERIFY(res->body.find("<html>") != std::string::npos);
        }
        auto after = m_standin->client()->Get("/api/v1/delivery/jobs", m_standin->auth("gig"));
        QVERIFY(after);
        QCOMPARE(after->status, 200); // the rule is used up
        // A rule that has been used up also leaves the operator's list, so the list shows what is
        // still in force.
        QVERIFY(m_standin->operatorState()["faults"].empty());
    }

    void aShortStallAnswersLate() {
        QCOMPARE(
            m_standin->operatorPost("/operator/api/faults",
                                    {{"path", "/api/v1/delivery/me"}, {"mode", "stall"}, {"seconds", 1}}),
            200);
        // Taken after the rule is set, so that only the stalled request is measured, and on the
        // steady clock, which a change of the system time does not move.
        const auto start = std::chrono::steady_clock::now();
        auto res = m_standin->client(5)->Get("/api/v1/delivery/me", m_standin->auth("gig"));
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        // The stall is one second; 900 milliseconds leaves room for small differences in timing
        // and still tells a late answer from an immediate one.
        QVERIFY(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(900));
    }

    void noSignalRefusesConnectionsUntilSwitchedOff() {
        QCOMPARE(m_standin->operatorPost("/operator/api/no-signal", {{"on", true}}), 200);
        auto res = m_standin->client()->Get("/api/v1/delivery/me", m_standin->auth("gig"));
        QVERIFY(!res);
        // The error must be a failed connection and not a failed read: without signal the port
        // does not take the connection at all, unlike the dropped or stalled requests above.
        QCOMPARE(res.error(), httplib::Error::Connection);
        QVERIFY(m_standin->operatorState()["no_signal"] == Json(true)); // the operator still answers
        QCOMPARE(m_standin->operatorPost("/operator/api/no-signal", {{"on", false}}), 200);
        res = m_standin->client()->Get("/api/v1/delivery/me", m_standin->auth("gig"));
        QVERIFY(res);
        QCOMPARE(res->status, 200);
    }

    // A Wi-Fi portal on the way answers every partner-facing request itself, with its page or a
    // redirect to it, until it is switched off; the service behind it sees nothing.
    void aPortalAnswersEveryRequestUntilSwitchedOff_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("status");
        QTest::newRow("its page") << QByteArray("page") << 200;
        QTest::newRow("a redirect") << QByteArray("redirect") << 302;
    }
    void aPortalAnswersEveryRequestUntilSwitchedOff() {
        QFETCH(QByteArray, mode);
        QFETCH(int, status);
        QCOMPARE(m_standin->operatorPost("/operator/api/portal", {{"mode", text(mode)}}), 200);
        QCOMPARE(m_standin->operatorState()["portal"].get<std::string>(), text(mode));
        const long long before = m_standin->operatorState()["proofs"].size();
        for (const char *path :
             {"/api/v1/delivery/jobs", "/static/velk-apps.json", "/api/v1/help/app/delivery"}) {
            auto res = m_standin->client()->Get(path, m_standin->auth("gig"));
            QVERIFY(res);
            QCOMPARE(res->status, status);
            if (status == 302)
                QCOMPARE(res->get_header_value("Location"), m_standin->service->origin() + "/portal/login");
            else
                QVERIFY(res->body.find("Free Wi-Fi") != std::string::npos);
            QVERIFY(res->get_header_value("Content-Type").rfind("text/html", 0) == 0);
        }
        // A proof sent meanwhile reaches nobody.
        auto upload = m_standin->client()->Post("/api/v1/delivery/jobs/1/deliver", m_standin->auth("gig"),
                                                proof("123456"));
        QVERIFY(upload);
        QCOMPARE(upload->status, status);
        QCOMPARE(m_standin->operatorState()["proofs"].size(), std::size_t(before));
        // The portal's own page is a page in both modes.
        auto login = m_standin->client()->Get("/portal/login");
        QVERIFY(login);
        QCOMPARE(login->status, 200);

        QCOMPARE(m_standin->operatorPost("/operator/api/portal", {{"mode", "off"}}), 200);
        auto res = m_standin->client()->Get("/api/v1/delivery/jobs", m_standin->auth("gig"));
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        QVERIFY(Json::parse(res->body).is_object());
        QCOMPARE(m_standin->operatorPost("/operator/api/portal", {{"mode", "sometimes"}}), 400);
    }

    // The planted customer's order is a run of the partner, its words full of markup whose
    // pictures point at the address given; only an address on this machine is planted.
    void aPlantedCustomerWritesMarkup_data() {
        QTest::addColumn<QByteArray>("watch");
        QTest::addColumn<int>("status");
        QTest::newRow("a local address") << QByteArray("http://127.0.0.1:9/p.png") << 200;
        QTest::newRow("localhost") << QByteArray("http://localhost:9/p.png") << 200;
        QTest::newRow("another machine") << QByteArray("http://shop.example/p.png") << 400;
        QTest::newRow("a quote to leave the attribute")
            << QByteArray("http://127.0.0.1:9/p.png' onerror='x") << 400;
        QTest::newRow("a file") << QByteArray("file:///etc/passwd") << 400;
    }
    void aPlantedCustomerWritesMarkup() {
        QFETCH(QByteArray, watch);
        QFETCH(int, status);
        long long partner = 0;
        for (const auto &p : m_standin->service->demoPartners())
            if (p["role"] == "gig")
                partner = p["id"].get<long long>();
        QCOMPARE(m_standin->operatorPost("/operator/api/jobs/planted",
                                         {{"watch", text(watch)}, {"partner_id", partner}}),
                 status);
        if (status != 200)
            return;
        const Json runs = m_standin->get("/api/v1/delivery/jobs", "gig")["runs"];
        Json planted;
        for (const auto &run : runs)
            if (run.value("name", "").find("<b>Planted</b>") != std::string::npos)
                planted = run;
        QVERIFY(planted.is_object());
        for (const char *field : {"name", "address", "area", "notes"})
            QVERIFY2(planted.value(field, "").find(text(watch) + "?field=" + field) != std::string::npos,
                     field);
        QVERIFY(planted["items"][0]["name"].get<std::string>().find("<img src='" + text(watch)) !=
                std::string::npos);
        QVERIFY(planted["otp_sent"] == Json(true));
    }

    // The operator's port has no sign-in in these tests, so what a request looks like decides.
    // Empty columns add no header of the test's own. A form post matters because a browser lets
    // any page send one to another site without asking first.
    void operatorAnswersOnlyItsOwnPage_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<int>("status");
        QTest::newRow("its own page")
            << QByteArray("application/json") << QByteArray() << QByteArray() << 200;
        QTest::newRow("a form post from anywhere")
            << QByteArray("application/x-www-form-urlencoded") << QByteArray() << QByteArray() << 403;
        QTest::newRow("another site's page")
            << QByteArray("application/json") << QByteArray() << QByteArray("https://example.com") << 403;
        // A foreign name can be made to resolve to this machine, but the browser still sends that
        // name in the Host header, and by it the request is refused.
        QTest::newRow("a name that points here")
            << QByteArray("application/json") << QByteArray("evil.example:80") << QByteArray() << 403;
    }
    void operatorAnswersOnlyItsOwnPage() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, origin);
        QFETCH(int, status);
        httplib::Headers headers;
        if (!host.isEmpty())
            headers.emplace("Host", text(host));
        if (!origin.isEmpty())
            headers.emplace("Origin", text(origin));
        // A plain client is used because the fixture's operatorPost sets neither Host nor Origin
        // and fixes the content type.
        httplib::Client op("127.0.0.1", m_standin->service->operatorPort());
        auto res = op.Post("/operator/api/faults/clear", headers, "{}", text(contentType).c_str());
        QVERIFY(res);
        QCOMPARE(res->status, status);
    }

    void partnerPortsCarryNoOperatorEndpoints() {
        auto res = m_standin->client()->Post("/operator/api/partners/3/approve", m_standin->auth("gig"), "{}",
                                             "application/json");
        // The operator's paths do not exist on the partner port, so even a known partner gets 404
        // and not 401 or 403. The next check makes sure that nothing was approved all the same.
        QCOMPARE(res->status, 404);
        QVERIFY(m_standin->get("/api/v1/delivery/me", "pending")["me"]["active"] == Json(false));
    }

    void askingTooOftenIsHeldBack() {
        int status = 0;
        // Five questions in a row are answered and the sixth gets 429. The count starts from zero
        // because this test has its own service.
        for (int i = 0; i < 5; ++i) {
            const Json answer = m_standin->post(
                "/api/v1/help/ask",
                {{"app", "delivery"}, {"question", "how do I hand back cash"}, {"lang", "en"}}, "", &status);
            QCOMPARE(status, 200);
            QCOMPARE(answer["sources"][0]["id"].get<std::string>(), std::string("cash-codes"));
        }
        m_standin->post("/api/v1/help/ask", {{"app", "delivery"}, {"question", "again"}, {"lang", "en"}}, "",
                        &status);
        QCOMPARE(status, 429);
    }

    void eachAppHasItsOwnHelpTopics() {
        int status = 0;
        const Json delivery = m_standin->get("/api/v1/help/app/delivery", "", &status)["topics"];
        QCOMPARE(status, 200);
        QVERIFY(delivery.size() > 3); // more than the application carries
        std::set<std::string> ids;
        for (const auto &topic : delivery) {
            ids.insert(topic["id"].get<std::string>());
            QVERIFY(!topic.value("title", "").empty());
            QVERIFY(!topic.value("summary", "").empty());
            QVERIFY(!topic.value("steps", Json::array()).empty());
        }
        // A set keeps equal ids once, so a topic id used twice would make the set smaller than the
        // list.
        QCOMPARE(ids.size(), delivery.size());
        QVERIFY(ids.count("delivery-app") && ids.count("apps-overview"));
        const Json shop = m_standin->get("/api/v1/help/app/shop", "", &status)["topics"];
        QCOMPARE(status, 200);
        // Looks at the shop's first topic only; it must not be among those of the delivery app.
        QVERIFY(!shop.empty() && !ids.count(shop[0]["id"].get<std::string>()));
        m_standin->get("/api/v1/help/app/nothing", "", &status);
        QCOMPARE(status, 404);
        // The help centre on the web shows every app's topics.
        auto page = m_standin->client()->Get("/help/");
        QCOMPARE(page->status, 200);
        QVERIFY(page->body.find(delivery[0]["title"].get<std::string>().substr(0, 20)) != std::string::npos);
        QVERIFY(page->body.find("Ordering from a store near you") != std::string::npos);
        QCOMPARE(m_standin->client()->Get("/help/returns")->status, 200);
        QCOMPARE(m_standin->client()->Get("/help/nowhere")->status, 404);
    }

    void anAnswerComesFromTheAppsTopicsWithItsSources_data() {
        QTest::addColumn<QByteArray>("app");
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("a return") << QByteArray("delivery") << QByteArray("How does a return pickup work?")
                                  << QByteArray("return-pickups");
        QTest::newRow("no signal") << QByteArray("delivery")
                                   << QByteArray("What if there is no signal at the door?")
                                   << QByteArray("proof-at-door");
        QTest::newRow("another app") << QByteArray("shop") << QByteArray("Which code do I tell the partner?")
                                     << QByteArray("shop-delivery-code");
    }
    void anAnswerComesFromTheAppsTopicsWithItsSources() {
        QFETCH(QByteArray, app);
        QFETCH(QByteArray, question);
        QFETCH(QByteArray, source);
        int status = 0;
        // The questions are in English while the language asked for is "hi": the topic has to be
        // found whatever language the answer is in.
        const Json answer =
            m_standin->post("/api/v1/help/ask",
                            {{"app", text(app)}, {"question", text(question)}, {"lang", "hi"}}, "", &status);
        QCOMPARE(status, 200);
        const std::string said = answer["answer"];
        QVERIFY2(said.find("**") != std::string::npos, said.c_str()); // the topic's title stands out
        // The best match has to come first. Further sources may follow, and each needs a title,
        // since that is what can be shown for it.
        QCOMPARE(answer["sources"][0]["id"].get<std::string>(), text(source));
        for (const auto &each : answer["sources"])
            QVERIFY(each.contains("title") && each["title"].is_string());
    }

    // The answer comes from the topic that matches best, not from the overview that names
    // everything, and in the language asked where the desk has it.
    void theBestTopicAnswersInTheAskedLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("title"); // the best topic's title, as the answer starts
        QTest::newRow("no change, in English")
            << QByteArray("en") << QByteArray("What if the customer has no change for cash?")
            << QByteArray("cash-codes") << QByteArray("Cash on delivery and hand-back codes");
        QTest::newRow("no change, in Hindi")
            << QByteArray("hi") << QByteArray("अगर ग्राहक के पास नकद के लिए छुट्टे न हों तो क्या करें?")
            << QByteArray("cash-codes") << QByteArray("कैश ऑन डिलीवरी और नकद लौटाने के कोड");
        QTest::newRow("no change, in Tamil")
            << QByteArray("ta") << QByteArray("வாடிக்கையாளரிடம் சில்லறை இல்லையென்றால் என்ன செய்வது?")
            << QByteArray("cash-codes") << QByteArray("பணம் செலுத்தி டெலிவரி மற்றும் பணம் ஒப்படைப்புக் குறியீடுகள்");
        QTest::newRow("asked in English, answered in Hindi")
            << QByteArray("hi") << QByteArray("How does a return pickup work?")
            << QByteArray("return-pickups") << QByteArray("वापसी पिकअप");
        QTest::newRow("a language the desk has not")
            << QByteArray("mr") << QByteArray("What if the customer has no change for cash?")
            << QByteArray("cash-codes") << QByteArray("Cash on delivery and hand-back codes");
    }
    void theBestTopicAnswersInTheAskedLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, question);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, title);
        int status = 0;
        const Json answer = m_standin->post(
            "/api/v1/help/ask", {{"app", "delivery"}, {"question", text(question)}, {"lang", text(lang)}}, "",
            &status);
        QCOMPARE(status, 200);
        const std::string said = answer["answer"];
        QVERIFY2(said.rfind("**" + text(title) + "**", 0) == 0, said.c_str());
        QCOMPARE(answer["sources"][0]["id"].get<std::string>(), text(source));
        QCOMPARE(answer["sources"][0]["title"].get<std::string>(), text(title));
    }

    void topicsComeInTheAskedLanguage_data() {
        QTest::addColumn<QByteArray>("app");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("title"); // of the first topic
        QTest::newRow("Hindi") << QByteArray("delivery") << QByteArray("hi")
                               << QByteArray("KALIVO डिलीवरी ऐप — डिलीवरी, दरवाज़े पर सबूत, कोड, नकद और कमाई");
        QTest::newRow("Tamil")
            << QByteArray("delivery") << QByteArray("ta")
            << QByteArray("KALIVO டெலிவரி செயலி — டெலிவரிகள், வாசலில் சான்று, குறியீடுகள், பணம், வருமானம்");
        QTest::newRow("none asked") << QByteArray("delivery") << QByteArray()
                                    << QByteArray(
                                           "KALIVO Delivery app — deliveries, proof at the door, codes, "
                                           "cash and earnings");
        QTest::newRow("a language the desk has not")
            << QByteArray("delivery") << QByteArray("kok")
            << QByteArray("KALIVO Delivery app — deliveries, proof at the door, codes, cash and earnings");
        QTest::newRow("another app, only in English")
            << QByteArray("shop") << QByteArray("hi") << QByteArray("Ordering from a store near you");
    }
    void topicsComeInTheAskedLanguage() {
        QFETCH(QByteArray, app);
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, title);
        int status = 0;
        const std::string path =
            "/api/v1/help/app/" + text(app) + (lang.isEmpty() ? "" : "?lang=" + text(lang));
        const Json topics = m_standin->get(path, "", &status)["topics"];
        QCOMPARE(status, 200);
        QCOMPARE(topics[0]["title"].get<std::string>(), text(title));
        // The English tags stay beside the translated ones, and every topic keeps its id.
        const Json english = m_standin->get("/api/v1/help/app/" + text(app), "", &status)["topics"];
        QCOMPARE(topics.size(), english.size());
        for (std::size_t i = 0; i < topics.size(); ++i) {
            QVERIFY(topics[i]["id"] == english[i]["id"]);
            const Json tags = topics[i].value("tags", Json::array());
            for (const auto &tag : english[i].value("tags", Json::array()))
                QVERIFY(std::find(tags.begin(), tags.end(), tag) != tags.end());
        }
    }

    void aQuestionThatCannotBeAnswered_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // A question of blanks counts as no question and gives 400, while an unknown app and a
        // left-out app both give 404. A proper question without a matching topic is no error: it
        // gives 200 with an empty list of sources.
        QTest::newRow("no question") << QByteArray(R"({"app":"delivery","question":"  "})") << 400;
        QTest::newRow("no such app") << QByteArray(R"({"app":"nothing","question":"hello there"})") << 404;
        QTest::newRow("no app") << QByteArray(R"({"question":"hello there"})") << 404;
        QTest::newRow("nothing found")
            << QByteArray(R"({"app":"delivery","question":"zebra crossing"})") << 200;
    }
    void aQuestionThatCannotBeAnswered() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        auto res = m_standin->client()->Post("/api/v1/help/ask", text(body), "application/json");
        QCOMPARE(res->status, status);
        if (status == 200)
            QVERIFY(Json::parse(res->body)["sources"].empty());
    }

    void aTicketGetsANumberThatTheOperatorSees() {
        int status = 0;
        // The name may be empty, but the contact may not, as the refusal below shows. Blanks
        // around the contact are cut off and the one inside stays: " 98450 12345 " is kept as
        // "98450 12345".
        const Json made = m_standin->post(
            "/api/v1/help/ticket",
            {{"app", "delivery"}, {"name", ""}, {"contact", " 98450 12345 "}, {"message", "My pay is late."}},
            "", &status);
        QCOMPARE(status, 200);
        QVERIFY(made["ok"] == Json(true));
        const long long number = made["ticket_id"];
        QVERIFY(number > 1000);
        const Json tickets = m_standin->operatorState()["tickets"];
        QCOMPARE(tickets.size(), size_t(1));
        // The number told to the partner is the stored id plus 1000, so a ticket with id 1 is
        // given out as 1001.
        QCOMPARE(1000 + tickets[0]["id"].get<long long>(), number);
        QCOMPARE(tickets[0]["app"].get<std::string>(), std::string("delivery"));
        QCOMPARE(tickets[0]["contact"].get<std::string>(), std::string("98450 12345"));
        QCOMPARE(tickets[0]["name"].get<std::string>(), std::string());

        const Json refused = m_standin->post(
            "/api/v1/help/ticket", {{"app", "delivery"}, {"name", "A"}, {"contact", ""}, {"message", "x"}},
            "", &status);
        QCOMPARE(status, 400);
        QVERIFY(refused["ok"] == Json(false));
        // Still one ticket: the refused request must not leave a row behind.
        QCOMPARE(m_standin->operatorState()["tickets"].size(), size_t(1));
        // The operator's page has the table the tickets fill.
        httplib::Client op("127.0.0.1", m_standin->service->operatorPort());
        QVERIFY(op.Get("/operator")->body.find("id=\"tickets\"") != std::string::npos);
        QVERIFY(op.Get("/operator/app.js")->body.find("'App'") != std::string::npos);
    }

    void anOfferedUpdatePointsAtAnArchiveOfItsSize() {
        QVERIFY(!m_standin->get("/static/velk-apps.json", "")["apps"][2].contains("windows"));
        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"offer_update", true}}), 200);
        const Json row = m_standin->get("/static/velk-apps.json", "")["apps"][2];
        QCOMPARE(row["id"].get<std::string>(), std::string("delivery"));
        QVERIFY(row["windows"]["build"].get<long long>() > 491556);
        const std::string zip = row["windows"]["zip"];
        auto archive = m_standin->client()->Get(zip.substr(zip.find("/static/")));
        QCOMPARE(archive->status, 200);
        QCOMPARE(archive->body.size(), row["windows"]["size"].get<size_t>());
        QCOMPARE(archive->body.substr(0, 4), std::string("PK\x03\x04"));
        // The Linux build reads the same offer from `linux`, with the archive's digest.
        QVERIFY(row["linux"] == row["windows"]);
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromStdString(archive->body), QCryptographicHash::Sha256)
                .toHex();
        QCOMPARE(row["linux"]["sha256"].get<std::string>(), digest.toStdString());
        // A broken download goes on where it stopped, while If-Range still names these bytes.
        const std::string etag = archive->get_header_value("ETag");
        QVERIFY(!etag.empty() && etag.front() == '"');
        auto rest = m_standin->client()->Get(zip.substr(zip.find("/static/")),
                                             {{"Range", "bytes=10-"}, {"If-Range", etag}});
        QCOMPARE(rest->status, 206);
        QCOMPARE(rest->body, archive->body.substr(10));
        // The tampered archive: same size, another digest, another ETag; a download of the
        // genuine one gets it whole instead of its rest.
        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"tamper_update", true}}), 200);
        auto tampered = m_standin->client()->Get(zip.substr(zip.find("/static/")));
        QCOMPARE(tampered->body.size(), archive->body.size());
        QVERIFY(tampered->body != archive->body);
        QVERIFY(tampered->get_header_value("ETag") != etag);
        auto whole = m_standin->client()->Get(zip.substr(zip.find("/static/")),
                                              {{"Range", "bytes=10-"}, {"If-Range", etag}});
        QCOMPARE(whole->status, 200);
        QCOMPARE(whole->body, tampered->body);
    }

    void contentFilesMatchTheirManifest() {
        const Json manifest = m_standin->get("/static/app-content/delivery/manifest.json", "");
        QVERIFY(manifest["files"].size() >= 2);
        for (const auto &[key, entry] : manifest["files"].items()) {
            auto file =
                m_standin->client()->Get("/static/app-content/delivery/" + entry["path"].get<std::string>());
            QCOMPARE(file->status, 200);
            // One file is announced one byte longer on purpose, so that an application skips it.
            const size_t announced = key == "notices.json" ? file->body.size() + 1 : file->body.size();
            QCOMPARE(announced, entry["bytes"].get<size_t>());
            // This form of parse does not throw; it gives a discarded value when the text is not
            // valid JSON.
            QVERIFY(!Json::parse(file->body, nullptr, false).is_discarded());
        }
        // A path that climbs out of the content folder is refused.
        QCOMPARE(m_standin->client()->Get("/static/app-content/delivery/../velk-apps.json")->status, 404);
    }

    void theManifestOffersWhatAnApplicationMustSortOut() {
        const Json files = m_standin->get("/static/app-content/delivery/manifest.json", "")["files"];
        for (const auto &[key, entry] : files.items())
            QVERIFY2(entry["v"].get<long long>() > 491556, key.c_str()); // all newer than the build
        QVERIFY(files.contains("areas/served.json"));                    // a sub-folder
        // The file has a `min_build` above 491556, so an application of that build has to leave it
        // alone although its version is newer.
        QVERIFY(files["later/next_build.json"]["min_build"].get<long long>() > 491556);
        QVERIFY(files.contains("notices.json"));
    }

    void theRegistryDiffersFromTheBuiltInCatalogue() {
        const Json apps = m_standin->get("/static/velk-apps.json", "")["apps"];
        // Rows are looked up by id because their order is not what is tested here.
        std::map<std::string, Json> byId;
        for (const auto &row : apps)
            byId[row["id"]] = row;
        QCOMPARE(byId["ledger"]["name"].get<std::string>(), std::string("KALIVO Ledger Plus")); // renamed
        QCOMPARE(byId["darzi"]["section"].get<std::string>(), std::string("business"));         // new
        // The count comes first because operator[] on the map would add an empty entry for an id
        // that is not there.
        QVERIFY(byId.count("stars") && !byId["stars"].contains("section"));                     // no section
        // This app arrives only with the second edition, which the next test publishes.
        QVERIFY(!byId.count("kisan"));
    }

    void theOperatorPublishesANewRegistryAndNewContent() {
        // Both the manifest and one file are read before publishing, so that the new edition can
        // be compared with the old one.
        const Json before = m_standin->get("/static/app-content/delivery/manifest.json", "")["files"];
        const auto reasons = m_standin->client()->Get("/static/app-content/delivery/fail_reasons.json")->body;
        QCOMPARE(m_standin->operatorPost("/operator/api/publish", {{"what", "registry"}}), 200);
        QCOMPARE(m_standin->operatorPost("/operator/api/publish", {{"what", "content"}}), 200);
        // "help" is not something that can be published. The editions read next are 2, one step up
        // from the first for each of the accepted requests.
        QCOMPARE(m_standin->operatorPost("/operator/api/publish", {{"what", "help"}}), 400);
        QCOMPARE(m_standin->operatorState()["settings"]["registry_edition"].get<int>(), 2);
        QCOMPARE(m_standin->operatorState()["settings"]["content_edition"].get<int>(), 2);

        const Json apps = m_standin->get("/static/velk-apps.json", "")["apps"];
        QCOMPARE(apps.back()["id"].get<std::string>(), std::string("kisan"));
        const Json after = m_standin->get("/static/app-content/delivery/manifest.json", "")["files"];
        // Every file needs a higher version than before, since an application could not tell
        // otherwise that it should fetch the file again. `before` is const, so each key must
        // already be in the first edition.
        for (const auto &[key, entry] : after.items())
            QVERIFY2(entry["v"].get<long long>() > before[key]["v"].get<long long>(), key.c_str());
        const auto newer = m_standin->client()->Get("/static/app-content/delivery/fail_reasons.json");
        QVERIFY(newer->body != reasons);
        QCOMPARE(newer->body.size(), after["fail_reasons.json"]["bytes"].get<size_t>());
        // The web versions follow the registry too.
        QCOMPARE(m_standin->client()->Get("/static/kisan/?do=home&from=delivery")->status, 200);

        // Kept with the data, like the other switches.
        m_standin->restart();
        QCOMPARE(m_standin->operatorState()["settings"]["registry_edition"].get<int>(), 2);
    }

    // At first one top banner; with the operator's switch, one item of each kind, in each
    // place, for the language asked; another app gets none.
    void placementsCoverEveryKindAndPlaceInTheAskedLanguage() {
        const Json first = m_standin->get("/api/v1/apps/placements?app=delivery&lang=ta", "")["items"];
        QCOMPARE(first.size(), size_t(1));
        QCOMPARE(first.front()["pos"].get<std::string>(), std::string("top"));
        QCOMPARE(first.front()["id"].get<std::string>(), std::string("top-rain-ta"));
        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"placements_every_kind", true}}), 200);
        const Json items = m_standin->get("/api/v1/apps/placements?app=delivery&lang=ta", "")["items"];
        std::set<std::string> kinds, places;
        for (const auto &item : items) {
            kinds.insert(item.value("type", std::string()));
            places.insert(item["pos"].get<std::string>());
            const std::string id = item["id"];
            QVERIFY2(id.size() > 3 && id.substr(id.size() - 3) == "-ta", id.c_str());
        }
        QCOMPARE(places, (std::set<std::string>{"top", "bottom", "popup"}));
        for (const char *kind :
             {"text", "countdown", "quote", "buttons", "image", "video", "slider", "cards"})
            QVERIFY2(kinds.count(kind), kind);
        QCOMPARE(m_standin->get("/api/v1/apps/placements?app=shop&lang=ta", "")["items"].size(), size_t(0));
        const Json odd = m_standin->get("/api/v1/apps/placements?app=delivery&lang=..%2Fx", "")["items"];
        QVERIFY(odd.front()["id"].get<std::string>().ends_with("-en"));
    }

    // The operator hides and shows them, asks for every kind, a pair of pop-ups and a countdown
    // near its end, and publishes a new edition; the switches are kept with the data.
    void theOperatorShowsHidesAndChangesThePlacements() {
        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"placements_every_kind", true}}), 200);
        const auto items = [this] {
            return m_standin->get("/api/v1/apps/placements?app=delivery&lang=en", "")["items"];
        };
        const auto popups = [](const Json &list) {
            std::vector<std::string> ids;
            for (const auto &item : list)
                if (item["pos"] == "popup")
                    ids.push_back(item["id"]);
            return ids;
        };
        QCOMPARE(popups(items()).size(), size_t(1));

        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"placements", false}}), 200);
        QVERIFY(items().empty());
        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"placements", true}}), 200);

        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"placement_pair", true}}), 200);
        QCOMPARE(popups(items()), (std::vector<std::string>{"popup-new-en", "popup-safety-en"}));

        QCOMPARE(m_standin->operatorPost("/operator/api/settings", {{"placement_ending", true}}), 200);
        for (const auto &item : items()) {
            if (item.value("type", std::string()) != "countdown")
                continue;
            const QDateTime until = QDateTime::fromString(
                QString::fromStdString(item["until"].get<std::string>()) + QStringLiteral(":00+05:30"),
                Qt::ISODate);
            const qint64 ahead = QDateTime::currentDateTimeUtc().secsTo(until);
            QVERIFY2(ahead > 60 && ahead <= 180, std::to_string(ahead).c_str());
        }

        const std::string before = items().front()["id"];
        QCOMPARE(m_standin->operatorPost("/operator/api/publish", {{"what", "placements"}}), 200);
        const Json changed = items().front();
        QVERIFY(changed["id"].get<std::string>() != before);
        QVERIFY(changed["title"].get<std::string>().find("edition 2") != std::string::npos);

        m_standin->restart();
        const Json settings = m_standin->operatorState()["settings"];
        QCOMPARE(settings["placements_edition"].get<int>(), 2);
        QVERIFY(settings["placement_pair"].get<bool>() && settings["placement_ending"].get<bool>());
        QVERIFY(settings["placements_every_kind"].get<bool>());
    }

    void publishingIsAnOperatorsAct() {
        auto res =
            m_standin->client()->Post("/operator/api/publish", "{\"what\":\"registry\"}", "application/json");
        // The partner port does not know the path, and the edition is still 1 afterwards, so the
        // request had no effect either.
        QCOMPARE(res->status, 404);
        QCOMPARE(m_standin->operatorState()["settings"]["registry_edition"].get<int>(), 1);
    }
};

// The main function without a GUI: it sets up a QCoreApplication, so the tests run on a machine
// without a display. The moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestStandin)
#include "tst_standin.moc"
