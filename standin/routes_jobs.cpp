// The partner's work: the job lists, taking a job from the board, one job, the customer's
// delivery code, a failed delivery and the proof of delivery.
#include "routes.h"

namespace {

// The text goes out under both "error" and "detail", with a fixed word for programs under "code".
// deliver() returns its refusals in this form instead of throwing, so the attempt can still be
// written to the proofs and replayOr() gets a reply like any other.
Json envelope(const std::string &error, const std::string &code) {
    return {{"error", error}, {"detail", error}, {"code", code}};
}

// Flags are stored as numbers, and any value but 0 counts as on. The column must be in the row and
// not NULL, because a null does not convert to a number.
bool isOn(const Json &row, const char *name) {
    return row[name].get<long long>() != 0;
}

// The accept route tests the same three flags one by one to give each its own message. A change to
// who may take jobs has to be made in both places, or partners see jobs they cannot accept.
bool seesBoard(const Json &partner) {
    return isOn(partner, "partner") && isOn(partner, "active") && isOn(partner, "online");
}

// Keeps the order the SQL asks for and gives an empty array, not null, when nothing matches.
// `params` fill the question marks from left to right.
Json listOf(Db &db, const std::string &sql, const Json &params, Json (*record)(const Json &)) {
    Json list = Json::array();
    for (const auto &row : db.rows(sql, params))
        list.push_back(record(row));
    return list;
}

// A default argument is not part of a function's type, so jobRecord cannot be passed to listOf()
// itself; this and boardJob() give it the one-argument shape.
Json fullJob(const Json &row) {
    return jobRecord(row);
}
// For jobs nobody has taken yet, so the customer is left out.
Json boardJob(const Json &row) {
    return jobRecord(row, true);
}

// Sets up every key with an empty value first and then fills in what applies, so the reply has the
// same shape for each partner.
Json jobsOf(Db &db, const Json &partner) {
    const Json id = partner["id"];
    Json reply = {{"runs", Json::array()},    {"waiting", Json::array()},
                  {"board", Json::array()},   {"codes", Json::array()},
                  {"pickups", Json::array()}, {"cash", {{"amount", 0}, {"orders", 0}}}};
    // A partner who is not active gets the empty reply as it stands, even if codes or unsettled
    // cash are stored for them.
    if (!isOn(partner, "active"))
        return reply;
    reply["runs"] = listOf(
        db, "SELECT * FROM jobs WHERE partner_id = ? AND status = 'dispatched' ORDER BY id", {id}, fullJob);
    reply["waiting"] = listOf(
        db, "SELECT * FROM jobs WHERE partner_id = ? AND status = 'accepted' ORDER BY id", {id}, fullJob);
    // When the partner may not see the board, the list stays the empty array from above.
    if (seesBoard(partner))
        reply["board"] =
            listOf(db,
                   "SELECT * FROM jobs WHERE partner_id IS NULL AND status = 'open' AND store_id = ?"
                   " ORDER BY id",
                   {partner["store_id"]}, boardJob);
    // There is no status to filter on: a pickup or return code is listed for as long as its row
    // exists, and the operator's side deletes the row once the code has served.
    reply["codes"] = listOf(db, "SELECT * FROM codes WHERE partner_id = ? ORDER BY id", {id}, codeRecord);
    reply["pickups"] = listOf(
        db, "SELECT * FROM pickups WHERE partner_id = ? AND status = 'open' ORDER BY id", {id}, pickupRecord);
    // An aggregate without GROUP BY gives exactly one row, which is why `cash` is used below
    // without a test. COALESCE turns the NULL sum of no rows into 0; unsettled amounts of 250 and
    // 100 give amount 350 and orders 2.
    const auto cash = db.row("SELECT COALESCE(SUM(amount), 0) AS amount, COUNT(*) AS orders FROM cash"
                             " WHERE partner_id = ? AND settled = 0",
                             {id});
    reply["cash"] = *cash;
    return reply;
}

// The job with this id that belongs to the partner; a 404 otherwise.
Json ownJob(Db &db, const Json &partner, long long id) {
    // An unknown id and another partner's job end in the same 404, so the reply does not tell them
    // apart.
    const auto job = db.row("SELECT * FROM jobs WHERE id = ? AND partner_id = ?", {id, partner["id"]});
    if (!job)
        throw HttpError(404, "This order is not on your list.", "not_found");
    return *job;
}

// Picks a refusal, if there is one, then records the attempt either way, and only for an accepted
// proof changes the job, the cash and the earnings. It runs inside the route's transaction, so
// these writes belong together.
Reply deliver(const Context &ctx, Db &db, const Json &partner, long long id, const httplib::Request &req) {
    const auto job = db.row("SELECT * FROM jobs WHERE id = ? AND partner_id = ?", {id, partner["id"]});
    if (!job)
        return {404, envelope("This order is not on your list.", "not_found")};
    const std::string otp = trim(formField(req, "otp"));
    const std::string status = (*job)["status"].get<std::string>();
    // Stays false when no code was ever made for the job or the field came in empty. The
    // is_string() test has to come first, since a NULL column cannot be read as text.
    const bool codeRight =
        (*job)["otp"].is_string() && !otp.empty() && otp == (*job)["otp"].get<std::string>();
    // The same proof sent again (its reply was lost on the way) is the same delivery.
    if (status == "delivered")
        return codeRight ? Reply{200, {{"ok", true}, {"job", jobRecord(*job)}}}
                         : Reply{409, envelope("This order is already delivered.", "already_delivered")};

    // A body that is still null after this chain means that nothing was refused. The order
    // matters: the job's status outranks the code, and the missing code is tested before the wrong
    // one, because `codeRight` is false in both cases and the partner would be told to ask for an
    // SMS that was never sent.
    Reply reply;
    if (status == "failed")
        reply = {409, envelope("This order was reported as not delivered. Bring the goods back to the store.",
                               "failed")};
    else if (status != "dispatched")
        reply = {409, envelope("Collect the order at the store first.", "not_dispatched")};
    else if ((*job)["otp"].is_null())
        reply = {422, envelope("Send the code to the customer first, then ask them for it.", "otp_not_sent")};
    else if (!codeRight)
        reply = {422,
                 envelope("The code is not right. Ask the customer for the code from the SMS.", "otp_wrong")};

    // Done before the refusal is acted on, so that a refused attempt keeps its picture too. For
    // job 12 the stem is "proof-12".
    const std::string photo = savePhoto(ctx, req, "proof-" + std::to_string(id));
    // A position is optional: a missing or unusable value becomes null and does not stop the
    // delivery.
    const Json lat = coordinate(formField(req, "lat"), 90), lng = coordinate(formField(req, "lng"), 180);
    const bool accepted = reply.body.is_null();
    // One row for each attempt that gets this far, with the refusal's text as its note. An unknown
    // job and one already delivered have returned above and leave no row.
    db.exec("INSERT INTO proofs(at, kind, ref_id, ref_no, partner_id, otp, lat, lng, photo, accepted, note)"
            " VALUES(?, 'delivery', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {isoNow(), id, (*job)["order_no"], partner["id"], otp, lat, lng,
             photo.empty() ? Json(nullptr) : Json(photo), accepted,
             accepted ? Json(nullptr) : reply.body["error"]});
    if (!accepted)
        return reply;

    // Half a position is no use, so both numbers must be there.
    const bool gps = !lat.is_null() && !lng.is_null();
    // The job keeps only whether there was a photo; the file's name is in the proofs row.
    db.exec("UPDATE jobs SET status = 'delivered', delivered_at = ?, photo = ?, gps = ? WHERE id = ?",
            {isoNow(), !photo.empty(), gps, id});
    const Json orderNo = (*job)["order_no"];
    // Cash taken at the door is owed to the store from now on. The row goes in before
    // syncCashCode(), which needs it to bring the hand-back code up to the new sum.
    if (isOn(*job, "cod")) {
        db.exec("INSERT INTO cash(partner_id, order_no, amount, at) VALUES(?, ?, ?, ?)",
                {partner["id"], orderNo, (*job)["collect"], isoNow()});
        syncCashCode(db, partner["id"].get<long long>());
    }
    // Only those with the "partner" flag earn per job. A job without a fee still gets a row, with
    // amount 0, so it counts among the jobs done.
    if (isOn(partner, "partner"))
        db.exec("INSERT INTO earnings(partner_id, order_no, km, amount, at, status) VALUES(?, ?, ?, ?, ?, "
                "'owed')",
                {partner["id"], orderNo, (*job)["km"], (*job)["fee"].is_null() ? Json(0) : (*job)["fee"],
                 isoNow()});
    // `job` was read before the update and still says 'dispatched', so the row is read again for
    // the reply.
    const auto done = db.row("SELECT * FROM jobs WHERE id = ?", {id});
    return {200, {{"ok", true}, {"job", jobRecord(*done)}}};
}

} // namespace

// The handlers hold `ctx` by reference, so it must live as long as the server. Each signs the
// partner in within the transaction that does the work, so the flags tested are those in force
// when the rows change.
void addJobRoutes(httplib::Server &server, Context &ctx) {
    server.Get("/api/v1/delivery/jobs", [&ctx](const httplib::Request &req, httplib::Response &res) {
        sendJson(res, ctx.db.transact([&](Db &db) { return jobsOf(db, signedInPartner(db, req)); }));
    });

    server.Post(
        R"(/api/v1/delivery/jobs/(\d+)/accept)", [&ctx](const httplib::Request &req, httplib::Response &res) {
            const long long id = pathId(req);
            sendJson(res, ctx.db.transact([&](Db &db) {
                const Json partner = signedInPartner(db, req);
                if (!isOn(partner, "partner"))
                    throw HttpError(409, "Jobs from the board are for delivery partners.", "not_partner");
                if (!isOn(partner, "active"))
                    throw HttpError(409, "The store has not approved you yet.", "not_active");
                if (!isOn(partner, "online"))
                    throw HttpError(409, "Go online to take jobs.", "offline");
                // The conditions in the WHERE do the claiming: of two partners after one job, the
                // first changes a row and the second none. There is no separate read beforehand
                // that could be out of date.
                db.exec("UPDATE jobs SET partner_id = ?, status = 'accepted' WHERE id = ? AND status = 'open'"
                        " AND partner_id IS NULL AND store_id = ?",
                        {partner["id"], id, partner["store_id"]});
                // Must follow the UPDATE directly, as another write would replace the count. An
                // unknown id or a job of another store also changes no row and gets this same
                // answer.
                if (db.changes() == 0)
                    throw HttpError(409, "Someone else has taken this job.", "taken");
                // The row was changed a moment ago in this transaction, so it exists, and it now
                // carries the new status and owner.
                const Json job = *db.row("SELECT * FROM jobs WHERE id = ?", {id});
                // The partner shows this code at the counter. Its job_id is what lets
                // codeReceived() find the job to hand over.
                db.exec("INSERT INTO codes(partner_id, kind, code, order_no, job_id, created_at) VALUES(?, "
                        "'pickup', ?, ?, ?, ?)",
                        {partner["id"], randomDigits(6), job["order_no"], id, isoNow()});
                return Json{{"ok", true}, {"job", jobRecord(job)}};
            }));
        });

    server.Get(R"(/api/v1/delivery/jobs/(\d+))", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const long long id = pathId(req);
        sendJson(res, ctx.db.transact([&](Db &db) {
            const Json partner = signedInPartner(db, req);
            // Read without an owner in the query, because a job may be opened either by its own
            // partner or from the board.
            const auto job = db.row("SELECT * FROM jobs WHERE id = ?", {id});
            const bool own = job && (*job)["partner_id"] == partner["id"];
            const bool open = job && (*job)["status"] == "open" && seesBoard(partner) &&
                              (*job)["store_id"] == partner["store_id"];
            if (!own && !open)
                throw HttpError(404, "This order is not on your list.", "not_found");
            // `own` or `open` can only be true when the job was found. Someone looking from the
            // board gets it without the customer.
            return Json{{"job", jobRecord(*job, !own)}};
        }));
    });

    server.Post(R"(/api/v1/delivery/jobs/(\d+)/otp)", [&ctx](const httplib::Request &req,
                                                             httplib::Response &res) {
        const long long id = pathId(req);
        sendJson(res, ctx.db.transact([&](Db &db) {
            const Json partner = signedInPartner(db, req);
            const Json job = ownJob(db, partner, id);
            if (job["status"] != "dispatched")
                throw HttpError(409, "The order is not out for delivery.", "not_dispatched");
            // The code stays the same when it is sent again, so an earlier SMS still holds.
            const std::string code = job["otp"].is_string() ? job["otp"].get<std::string>() : randomDigits(6);
            // deliver() compares against this column, so the code is stored along with the message
            // that carries it.
            db.exec("UPDATE jobs SET otp = ?, otp_sent = 1 WHERE id = ?", {code, id});
            recordSms(db, partner, job["phone"].is_string() ? job["phone"].get<std::string>() : "",
                      "delivery", job["order_no"].get<std::string>(), code);
            return Json{{"ok", true}, {"sms", true}};
        }));
    });

    server.Post(
        R"(/api/v1/delivery/jobs/(\d+)/fail)", [&ctx](const httplib::Request &req, httplib::Response &res) {
            const long long id = pathId(req);
            // The reason is checked before the transaction starts, so a bad one gets its 400
            // without a look at the database, even when the sign-in would fail as well.
            const Json body = jsonBody(req);
            const std::string reason = body.contains("reason") && body["reason"].is_string()
                                           ? trim(body["reason"].get<std::string>())
                                           : "";
            if (reason.empty())
                throw HttpError(400, "Choose why the delivery could not be made.", "reason_missing");
            // size() counts bytes, not letters: in UTF-8 a Devanagari letter takes three, so such
            // a text reaches the limit after 166 letters.
            if (reason.size() > 500)
                throw HttpError(400, "The reason is too long.", "reason_long");
            sendJson(res, ctx.db.transact([&](Db &db) {
                const Json partner = signedInPartner(db, req);
                const Json job = ownJob(db, partner, id);
                if (job["status"] != "dispatched")
                    throw HttpError(409, "The order is not out for delivery.", "not_dispatched");
                // The job leaves the partner's runs with this, and deliver() refuses it from then
                // on.
                db.exec("UPDATE jobs SET status = 'failed', fail_reason = ?, failed_at = ? WHERE id = ?",
                        {reason, isoNow(), id});
                // The code for bringing the goods back. It stays on the partner's list until the
                // store has received it.
                db.exec("INSERT INTO codes(partner_id, kind, code, order_no, job_id, created_at) VALUES(?, "
                        "'return', ?, ?, ?, ?)",
                        {partner["id"], randomDigits(6), job["order_no"], id, isoNow()});
                return Json{{"ok", true}};
            }));
        });

    server.Post(R"(/api/v1/delivery/jobs/(\d+)/deliver)",
                [&ctx](const httplib::Request &req, httplib::Response &res) {
                    const long long id = pathId(req);
                    // The whole of deliver() runs as the `work` of replayOr(), so a request
                    // repeated with its key gets the first reply back and does not add the cash or
                    // the earnings twice.
                    const Reply reply = ctx.db.transact([&](Db &db) {
                        const Json partner = signedInPartner(db, req);
                        return replayOr(db, partner["id"].get<long long>(), req,
                                        [&] { return deliver(ctx, db, partner, id, req); });
                    });
                    // Sent once the transaction is over, with the status deliver() chose, which
                    // may be a refusal.
                    sendJson(res, reply.body, reply.status);
                });
}
