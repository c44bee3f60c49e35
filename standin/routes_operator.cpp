// The operator's endpoints, on the operator's own port only: the state of the store, approving
// partners, handing orders over, new jobs, codes received at the counter, and the fault switches.
#include "operator_page.h"
#include "planted_customer.h"
#include "routes.h"
#include "service.h"

#include <fstream>
#include <sstream>

namespace {

// Requests from a web page on another site (or a name that merely points at this machine) are
// refused: the operator's port answers only its own page.
bool fromOwnPage(const httplib::Request &req, int port) {
    const std::string suffix = ":" + std::to_string(port);
    const std::string host = req.get_header_value("Host");
    if (host != "127.0.0.1" + suffix && host != "localhost" + suffix)
        return false;
    // For a GET the Host is enough; the tests below are for requests that change something.
    if (req.method == "GET")
        return true;
    // A web page elsewhere cannot send this type without the browser asking first, and that
    // question, an OPTIONS request without the type, is refused here too. Only the start is
    // compared, so a charset may follow. A POST with no body needs the header as well.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        return false;
    // Tools that are not browsers usually send no Origin and are let through. When there is one it
    // must match the Host in use, so a page opened as localhost cannot post to 127.0.0.1.
    const std::string origin = req.get_header_value("Origin");
    return origin.empty() || origin == "http://" + host;
}

Json stateOf(Db &db, Service &service) {
    Json partners = Json::array();
    for (const auto &p : db.rows("SELECT * FROM partners ORDER BY id")) {
        const auto cash = db.value(
            "SELECT COALESCE(SUM(amount), 0) FROM cash WHERE partner_id = ? AND settled = 0", {p["id"]});
        Json row = meRecord(db, p, service.origin());
        row["role"] = p["role"];
        row["link"] = deliveryLink(service.origin(), p["token"].get<std::string>());
        row["cash"] = cash;
        row["located_at"] = p["located_at"];
        row["lat"] = p["lat"];
        row["lng"] = p["lng"];
        partners.push_back(row);
    }
    const auto jobs = [&](const char *status) {
        return db.rows(
            "SELECT j.id, j.order_no, j.area, j.cod, j.collect, j.fee, j.otp, j.otp_sent, j.fail_reason,"
            " j.failed_at, j.delivered_at, p.name AS partner FROM jobs j LEFT JOIN partners p ON p.id = "
            "j.partner_id"
            " WHERE j.status = ?"
            " ORDER BY COALESCE(j.failed_at, j.delivered_at, j.created_at) DESC, j.id DESC LIMIT 50",
            {status});
    };
    Json proofs = db.rows("SELECT r.*, p.name AS partner FROM proofs r JOIN partners p ON p.id = r.partner_id"
                          " ORDER BY r.id DESC LIMIT 30");
    for (auto &proof : proofs)
        proof["photo_url"] = proof["photo"].is_string()
                                 ? Json("/operator/photos/" + proof["photo"].get<std::string>())
                                 : Json(nullptr);
    return {
        {"origin", service.origin()},
        {"no_signal", service.noSignal()},
        {"portal", portalModeName(service.portal())},
        {"settings",
         {{"offer_update", setting(db, "offer_update", false)},
          {"tamper_update", setting(db, "tamper_update", false)},
          {"placements", setting(db, "placements", true)},
          {"placements_every_kind", setting(db, "placements_every_kind", false)},
          {"placement_pair", setting(db, "placement_pair", false)},
          {"placement_ending", setting(db, "placement_ending", false)},
          {"placements_edition", edition(db, "placements")},
          {"registry_edition", edition(db, "registry")},
          {"content_edition", edition(db, "content")}}},
        {"faults", service.faults().list()},
        {"partners", partners},
        {"board", jobs("open")},
        {"waiting", jobs("accepted")},
        {"runs", jobs("dispatched")},
        {"failed", jobs("failed")},
        {"delivered", jobs("delivered")},
        {"pickups",
         db.rows("SELECT k.id, k.return_no, k.status, k.reason, k.otp, p.name AS partner FROM pickups k"
                 " JOIN partners p ON p.id = k.partner_id ORDER BY k.id DESC LIMIT 30")},
        {"codes", db.rows("SELECT c.id, c.kind, c.code, c.order_no, c.amount, p.name AS partner FROM codes c"
                          " JOIN partners p ON p.id = c.partner_id ORDER BY c.id")},
        {"sms", db.rows("SELECT * FROM sms ORDER BY id DESC LIMIT 30")},
        {"proofs", proofs},
        {"tickets", db.rows("SELECT * FROM tickets ORDER BY id DESC LIMIT 20")}};
}

// Turns an unknown id into a 404 before anything is written; an UPDATE on its own would change no
// row and still look like a success.
Json partnerById(Db &db, long long id) {
    const auto partner = db.row("SELECT * FROM partners WHERE id = ?", {id});
    if (!partner)
        throw HttpError(404, "No such partner.", "not_found");
    return *partner;
}

// Reached from the operator's handover request and from codeReceived(). The status in the WHERE
// lets it work once per job: a second call changes no row and gets the 409.
void handOver(Db &db, long long jobId) {
    db.exec("UPDATE jobs SET status = 'dispatched' WHERE id = ? AND status = 'accepted'", {jobId});
    if (db.changes() == 0)
        throw HttpError(409, "This order is not waiting at the store.", "not_waiting");
    // The pickup code has served, and deleting it takes it off the partner's list.
    db.exec("DELETE FROM codes WHERE job_id = ? AND kind = 'pickup'", {jobId});
}

// Makes a job from whatever the operator filled in. Fields left out take the defaults here, and
// numbers out of range are moved to the nearest allowed value instead of being refused.
void newJob(Db &db, const Json &body) {
    static const char *names[] = {"Neha Kulkarni", "Vikram Singh", "Lakshmi Menon", "Aditya Joshi"};
    // Counted before the insert and used for both the order number and the customer: with 3 jobs
    // stored the new one is KV-10503 and gets names[3]. The numbers stay distinct only as long as
    // job rows are not deleted.
    const auto count = db.value("SELECT COUNT(*) FROM jobs").get<long long>();
    const std::string area = trim(body.value("area", std::string("Koramangala")));
    if (area.empty() || area.size() > 80)
        throw HttpError(400, "Give the area in a few words.", "bad_job");
    // A negative amount becomes 0, which further down also means that there is no cash to collect.
    const double collect = std::max(0.0, body.value("collect", 0.0));
    const double fee = std::max(0.0, body.value("fee", 40.0));
    const double km = std::max(0.0, body.value("km", 2.0));
    // 0 becomes 1 and 80 becomes 50.
    const int items = std::clamp(body.value("count", 2), 1, 50);
    // 0 stands for nobody: the job then goes to the board instead of to a partner.
    const long long partnerId = body.value("partner_id", 0LL);
    if (partnerId != 0)
        partnerById(db, partnerId);
    // At most five lines are made up, whatever the count: 12 items are stored as count 12 with
    // five entries.
    Json list = Json::array();
    for (int i = 0; i < items && i < 5; ++i)
        list.push_back({{"name", "Item " + std::to_string(i + 1)}, {"qty", 1}});
    const std::string orderNo = "KV-" + std::to_string(10500 + count);
    // Whether a partner was given decides owner and status together, because the board shows only
    // 'open' jobs without an owner. `collect` above 0 also sets the cash flag and serves as the
    // total; a prepaid job gets 250.
    db.exec("INSERT INTO jobs(store_id, partner_id, order_no, status, name, phone, address, area, city, "
            "pincode, map,"
            " cod, collect, fee, km, count, items, notes, total, created_at)"
            " VALUES(1, ?, ?, ?, ?, '+91 90000 12345', '21, 4th Main Road', ?, 'Bengaluru', '560034',"
            " 'https://www.openstreetmap.org/?mlat=12.9352&mlon=77.6245', ?, ?, ?, ?, ?, ?, '', ?, ?)",
            {partnerId != 0 ? Json(partnerId) : Json(nullptr), orderNo, partnerId != 0 ? "accepted" : "open",
             names[count % 4], area, collect > 0, collect, fee, km, items, list.dump(),
             collect > 0 ? collect : 250.0, isoNow()});
    // A job given out directly skips the accept route, so its pickup code is made here. lastId()
    // is read before this insert runs and so still means the new job.
    if (partnerId != 0)
        db.exec("INSERT INTO codes(partner_id, kind, code, order_no, job_id, created_at) VALUES(?, 'pickup', "
                "?, ?, ?, ?)",
                {partnerId, randomDigits(6), orderNo, db.lastId(), isoNow()});
}

// What a code does when the counter receives it depends on its kind: a pickup hands the job over,
// cash settles the money, and others, such as a return, are simply used up.
void codeReceived(Db &db, long long codeId) {
    const auto code = db.row("SELECT * FROM codes WHERE id = ?", {codeId});
    if (!code)
        throw HttpError(404, "No such code.", "not_found");
    // handOver() deletes the code itself, and its 409 passes through when the job is not waiting.
    // A pickup code without a job falls through to the plain delete.
    if ((*code)["kind"] == "pickup" && (*code)["job_id"].is_number()) {
        handOver(db, (*code)["job_id"].get<long long>());
        return;
    }
    // Settles all the partner's cash first, then lets syncCashCode() bring the code in line with
    // what is left. In the other order it would still see the old sum.
    if ((*code)["kind"] == "cash") {
        db.exec("UPDATE cash SET settled = 1 WHERE partner_id = ?", {(*code)["partner_id"]});
        syncCashCode(db, (*code)["partner_id"].get<long long>());
        return;
    }
    db.exec("DELETE FROM codes WHERE id = ?", {codeId});
}

} // namespace

void addOperatorRoutes(httplib::Server &server, Context &ctx, Service &service) {
    server.set_pre_routing_handler([&service](const httplib::Request &req, httplib::Response &res) {
        if (fromOwnPage(req, service.operatorPort()))
            return httplib::Server::HandlerResponse::Unhandled;
        sendError(res, 403, "The operator page answers only itself, on this machine.", "forbidden");
        return httplib::Server::HandlerResponse::Handled;
    });

    server.Get("/operator",
               [](const httplib::Request &, httplib::Response &res) { sendHtml(res, operatorPageHtml()); });
    server.Get("/operator/app.js", [](const httplib::Request &, httplib::Response &res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_content(operatorPageScript(), "text/javascript; charset=utf-8");
    });
    server.Get("/operator/api/state", [&ctx, &service](const httplib::Request &, httplib::Response &res) {
        sendJson(res, ctx.db.transact([&](Db &db) { return stateOf(db, service); }));
    });
    server.Get(R"(/operator/photos/([A-Za-z0-9_-]+\.jpg))",
               [&ctx](const httplib::Request &req, httplib::Response &res) {
                   std::ifstream in(ctx.photosDir + "/" + std::string(req.matches[1]), std::ios::binary);
                   if (!in)
                       throw HttpError(404, "No such photo.", "not_found");
                   std::ostringstream bytes;
                   bytes << in.rdbuf();
                   res.set_header("X-Content-Type-Options", "nosniff");
                   res.set_content(bytes.str(), "image/jpeg");
               });

    const auto post = [&server, &ctx](const std::string &pattern,
                                      std::function<void(Db &, const httplib::Request &, const Json &)> act) {
        server.Post(pattern, [&ctx, act](const httplib::Request &req, httplib::Response &res) {
            const Json body = req.body.empty() ? Json::object() : jsonBody(req);
            ctx.db.transact([&](Db &db) { act(db, req, body); });
            sendJson(res, {{"ok", true}});
        });
    };
    post(
        R"(/operator/api/partners/(\d+)/(approve|reject|deposit-paid|cash-received))",
        [](Db &db, const httplib::Request &req, const Json &) {
            const Json partner = partnerById(db, pathId(req));
            const std::string action = req.matches[2];
            if (action == "approve")
                db.exec("UPDATE partners SET active = 1, status = 'approved' WHERE id = ?", {partner["id"]});
            else if (action == "reject")
                db.exec("UPDATE partners SET active = 0, online = 0, status = 'rejected' WHERE id = ?",
                        {partner["id"]});
            else if (action == "deposit-paid")
                db.exec(
                    "UPDATE partners SET deposit_status = 'paid', deposit_held = deposit_amount WHERE id = ?",
                    {partner["id"]});
            else {
                db.exec("UPDATE cash SET settled = 1 WHERE partner_id = ?", {partner["id"]});
                syncCashCode(db, partner["id"].get<long long>());
            }
        });
    post(R"(/operator/api/jobs/(\d+)/handover)",
         [](Db &db, const httplib::Request &req, const Json &) { handOver(db, pathId(req)); });
    post("/operator/api/jobs", [](Db &db, const httplib::Request &, const Json &body) { newJob(db, body); });
    server.Post("/operator/api/jobs/planted", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        const long long id = ctx.db.transact([&](Db &db) { return plantedJob(db, body); });
        sendJson(res, {{"ok", true}, {"id", id}});
    });
    post(R"(/operator/api/codes/(\d+)/received)",
         [](Db &db, const httplib::Request &req, const Json &) { codeReceived(db, pathId(req)); });
    // A new edition of the registry, the content files or the placements, served from the next
    // request on.
    post("/operator/api/publish", [](Db &db, const httplib::Request &, const Json &body) {
        const std::string what = body.value("what", std::string());
        if (what != "registry" && what != "content" && what != "placements")
            throw HttpError(400, "Publish the registry, the content or the placements.", "bad_publish");
        publishEdition(db, what);
    });
    post("/operator/api/settings", [](Db &db, const httplib::Request &, const Json &body) {
        for (const char *key : {"offer_update", "tamper_update", "placements", "placements_every_kind",
                                "placement_pair", "placement_ending"})
            if (body.contains(key))
                setSetting(db, key, body[key].get<bool>());
    });

    server.Post("/operator/api/faults", [&service](const httplib::Request &req, httplib::Response &res) {
        const long id = service.faults().add(FaultRule::fromJson(jsonBody(req)));
        sendJson(res, {{"ok", true}, {"id", id}});
    });
    server.Post("/operator/api/faults/clear", [&service](const httplib::Request &, httplib::Response &res) {
        service.faults().clear();
        sendJson(res, {{"ok", true}});
    });
    server.Post("/operator/api/no-signal", [&service](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        service.setNoSignal(body.value("on", false));
        sendJson(res, {{"ok", true}, {"no_signal", service.noSignal()}});
    });
    server.Post("/operator/api/portal", [&service](const httplib::Request &req, httplib::Response &res) {
        const std::optional<PortalMode> mode = portalModeNamed(jsonBody(req).value("mode", std::string()));
        if (!mode)
            throw HttpError(400, "A portal is off, page or redirect.", "bad_portal");
        service.setPortal(*mode);
        sendJson(res, {{"ok", true}, {"portal", portalModeName(service.portal())}});
    });
}
