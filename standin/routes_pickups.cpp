// Return pickups: one pickup, the customer's pickup code and the record of collected goods.
#include "routes.h"

namespace {

// Lets a signed-in partner read a return pickup, send the customer a code and hand in the
// collected goods. Each route resolves the partner and looks up the pickup by id and partner
// inside one transaction, so another partner's pickup looks the same as a missing one. The code
// route has to run before the done route can succeed, because collected compares the form against
// the stored otp. The first two routes refuse by throwing HttpError, while collected returns its
// refusals as replies built here, with the message under both error and detail.
Json envelope(const std::string &error, const std::string &code) {
    return {{"error", error}, {"detail", error}, {"code", code}};
}

// Throws instead of returning an empty result, so callers can use the row without checking it.
Json ownPickup(Db &db, const Json &partner, long long id) {
    const auto pickup = db.row("SELECT * FROM pickups WHERE id = ? AND partner_id = ?", {id, partner["id"]});
    if (!pickup)
        throw HttpError(404, "This return pickup is not on your list.", "not_found");
    return *pickup;
}

// Refusals are returned, not thrown, so a refused attempt still runs to the normal end of the
// transaction with its proof row written.
Reply collected(const Context &ctx, Db &db, const Json &partner, long long id, const httplib::Request &req) {
    const auto pickup = db.row("SELECT * FROM pickups WHERE id = ? AND partner_id = ?", {id, partner["id"]});
    if (!pickup)
        return {404, envelope("This return pickup is not on your list.", "not_found")};
    const std::string otp = trim(formField(req, "otp"));
    // A code that was never sent or an empty form field can't count as right, even if both are
    // blank.
    const bool codeRight =
        (*pickup)["otp"].is_string() && !otp.empty() && otp == (*pickup)["otp"].get<std::string>();
    // Repeating a finished pickup with the right code succeeds again, but leaves before the
    // inserts, so there is no second return code or earning.
    if ((*pickup)["status"] == "collected")
        return codeRight ? Reply{200, {{"ok", true}, {"pickup", pickupRecord(*pickup)}}}
                         : Reply{409, envelope("These goods are already collected.", "already_collected")};
    // The body stays null as long as nothing is wrong; accepted is derived from that further down.
    Reply reply;
    // Tested before codeRight, which is false in this case too, so the partner is told to send the
    // code first.
    if ((*pickup)["otp"].is_null())
        reply = {422, envelope("Send the pickup code to the customer first, then ask them for it.",
                               "otp_not_sent")};
    else if (!codeRight)
        reply = {422,
                 envelope("The code is not right. Ask the customer for the code from the SMS.", "otp_wrong")};

    // The photo and position are taken for wrong codes as well, because the proof row records
    // refused attempts. A photo that can't be stored throws here, before any insert.
    const std::string photo = savePhoto(ctx, req, "return-" + std::to_string(id));
    const Json lat = coordinate(formField(req, "lat"), 90), lng = coordinate(formField(req, "lng"), 180);
    const bool accepted = reply.body.is_null();
    // One row for each attempt that gets this far; for a refused one, note holds the message the
    // partner saw.
    db.exec("INSERT INTO proofs(at, kind, ref_id, ref_no, partner_id, otp, lat, lng, photo, accepted, note)"
            " VALUES(?, 'pickup', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {isoNow(), id, (*pickup)["return_no"], partner["id"], otp, lat, lng,
             photo.empty() ? Json(nullptr) : Json(photo), accepted,
             accepted ? Json(nullptr) : reply.body["error"]});
    if (!accepted)
        return reply;

    db.exec("UPDATE pickups SET status = 'collected', collected_at = ? WHERE id = ?", {isoNow(), id});
    // The goods go back to the store with a goods-return code.
    db.exec("INSERT INTO codes(partner_id, kind, code, order_no, pickup_id, created_at) VALUES(?, 'return', "
            "?, ?, ?, ?)",
            {partner["id"], randomDigits(6), (*pickup)["return_no"], id, isoNow()});
    // Nothing is owed when the partner flag is 0 or the fee is null. With the flag set and a fee
    // of 30, a row of 30 is added as owed; km stays NULL because pickups have no distance.
    if (partner["partner"].get<long long>() != 0 && !(*pickup)["fee"].is_null())
        db.exec("INSERT INTO earnings(partner_id, order_no, km, amount, at, status) VALUES(?, ?, NULL, ?, ?, "
                "'owed')",
                {partner["id"], (*pickup)["return_no"], (*pickup)["fee"], isoNow()});
    // Read again so that the reply carries the new status and collection time.
    const auto done = db.row("SELECT * FROM pickups WHERE id = ?", {id});
    return {200, {{"ok", true}, {"pickup", pickupRecord(*done)}}};
}

} // namespace

void addPickupRoutes(httplib::Server &server, Context &ctx) {
    server.Get(R"(/api/v1/delivery/pickups/(\d+))",
               [&ctx](const httplib::Request &req, httplib::Response &res) {
                   const long long id = pathId(req);
                   sendJson(res, ctx.db.transact([&](Db &db) {
                       return Json{{"pickup", pickupRecord(ownPickup(db, signedInPartner(db, req), id))}};
                   }));
               });

    server.Post(
        R"(/api/v1/delivery/pickups/(\d+)/otp)", [&ctx](const httplib::Request &req, httplib::Response &res) {
            const long long id = pathId(req);
            sendJson(res, ctx.db.transact([&](Db &db) {
                const Json partner = signedInPartner(db, req);
                const Json pickup = ownPickup(db, partner, id);
                if (pickup["status"] != "open")
                    throw HttpError(409, "These goods are already collected.", "already_collected");
                // A code sent earlier is used again, so the message the customer already has stays
                // valid after a resend.
                const std::string code =
                    pickup["otp"].is_string() ? pickup["otp"].get<std::string>() : randomDigits(6);
                db.exec("UPDATE pickups SET otp = ?, code_sent = 1 WHERE id = ?", {code, id});
                recordSms(db, partner, pickup["phone"].is_string() ? pickup["phone"].get<std::string>() : "",
                          "pickup", pickup["return_no"].get<std::string>(), code);
                return Json{{"ok", true}, {"sms", true}};
            }));
        });

    server.Post(R"(/api/v1/delivery/pickups/(\d+)/done)",
                [&ctx](const httplib::Request &req, httplib::Response &res) {
                    const long long id = pathId(req);
                    const Reply reply = ctx.db.transact([&](Db &db) {
                        const Json partner = signedInPartner(db, req);
                        // The work is passed as a callback, so collected runs only if replayOr
                        // calls it, and then within this same transaction.
                        return replayOr(db, partner["id"].get<long long>(), req,
                                        [&] { return collected(ctx, db, partner, id, req); });
                    });
                    // The status may be 200, 404, 409 or 422 when the reply comes from collected,
                    // so it is passed on with the body.
                    sendJson(res, reply.body, reply.status);
                });
}
