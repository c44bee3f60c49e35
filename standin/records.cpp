// Building the records the application reads, from the stand-in's rows.
#include "records.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Shapes database rows into the JSON records the application reads, and looks after the data
// around them: stored replies, cash codes, settings and editions. signedInPartner turns a
// request's token into the partner row that meRecord and depositRecord can work from. The record
// builders index most columns directly, so a row must carry them; flag and orNull are for columns
// that may be absent. Lasting state is in the Db passed in, while RateLimiter keeps its events in
// memory and forgets them on restart.
bool flag(const Json &row, const char *name) {
    return row.contains(name) && row[name].is_number() && row[name].get<long long>() != 0;
}

Json orNull(const Json &row, const char *name) {
    return row.contains(name) ? row[name] : Json(nullptr);
}

// A null column, broken JSON or JSON that is not a list gives an empty list, so the record's items
// can be read as an array in each case.
Json parsedList(const Json &text) {
    if (!text.is_string())
        return Json::array();
    Json list = Json::parse(text.get<std::string>(), nullptr, false);
    return list.is_array() ? list : Json::array();
}

} // namespace

Json signedInPartner(Db &db, const httplib::Request &req) {
    const std::string token = bearerToken(req);
    std::optional<Json> partner;
    if (!token.empty())
        partner = db.row("SELECT * FROM partners WHERE token = ?", {token});
    // A missing header, one without the Bearer prefix and an unknown token all end in the same
    // 401.
    if (!partner)
        throw HttpError(401, "Sign in again with the delivery link from the store.", "unauthorized");
    return *partner;
}

std::string deliveryLink(const std::string &origin, const std::string &token) {
    return origin + "/delivery/run/" + token;
}

Json depositRecord(const Json &p, const std::string &origin) {
    const std::string status = p["deposit_status"].get<std::string>();
    // A settled deposit gets an empty link, as does an open one without a payment reference; the
    // field itself stays present.
    const bool settled = status == "paid" || status == "waived" || status == "refunded";
    std::string link;
    if (!settled && p["pay_ref"].is_string())
        link = origin + "/pay/deposit/" + p["pay_ref"].get<std::string>();
    return {{"status", status}, {"amount", p["deposit_amount"]}, {"held", p["deposit_held"]}, {"link", link}};
}

Json meRecord(Db &db, const Json &p, const std::string &origin) {
    const auto store = db.row("SELECT name, phone FROM stores WHERE id = ?", {p["store_id"]});
    Json me = {{"id", p["id"]},
               {"business", store ? (*store)["name"] : Json("")},
               {"name", p["name"]},
               {"phone", p["phone"]},
               {"partner", flag(p, "partner")},
               {"online", flag(p, "online")},
               {"active", flag(p, "active")},
               {"status", p["status"]},
               {"vehicle", p["vehicle"]},
               // The store's own number, for a partner who wants to ask it about their application.
               {"store_phone", store ? (*store)["phone"] : Json(nullptr)}};
    if (!p["rating"].is_null()) {
        me["rating"] = p["rating"];
        me["ratings"] = p["ratings"];
    }
    me["deposit"] = depositRecord(p, origin);
    return me;
}

Json jobRecord(const Json &row, bool onBoard) {
    Json job = {{"id", row["id"]},         {"order_no", row["order_no"]}, {"status", row["status"]},
                {"area", row["area"]},     {"count", row["count"]},       {"km", orNull(row, "km")},
                {"cod", flag(row, "cod")}, {"collect", row["collect"]},   {"fee", row["fee"]}};
    // Board entries stop here, before the customer's name, phone and address, so a new field with
    // personal details belongs below this line.
    if (onBoard)
        return job;
    job["name"] = row["name"];
    job["phone"] = row["phone"];
    job["address"] = row["address"];
    job["city"] = row["city"];
    job["pincode"] = row["pincode"];
    job["map"] = row["map"];
    // Tells only whether the code was sent; the code itself is not part of the record.
    job["otp_sent"] = flag(row, "otp_sent");
    job["items"] = parsedList(row["items"]);
    job["notes"] = row["notes"];
    job["total"] = row["total"];
    if (!row["delivered_at"].is_null())
        job["delivered_at"] = row["delivered_at"];
    if (!row["fail_reason"].is_null())
        job["fail_reason"] = row["fail_reason"];
    return job;
}

Json pickupRecord(const Json &row) {
    return {{"id", row["id"]},
            {"return_no", row["return_no"]},
            {"status", row["status"]},
            {"name", row["name"]},
            {"phone", row["phone"]},
            {"address", row["address"]},
            {"area", row["area"]},
            {"city", row["city"]},
            {"pincode", row["pincode"]},
            {"map", row["map"]},
            {"reason", row["reason"]},
            {"code_sent", flag(row, "code_sent")},
            {"count", row["count"]},
            {"items", parsedList(row["items"])},
            {"order_no", row["order_no"]}};
}

Json codeRecord(const Json &row) {
    Json code = {
        {"id", row["id"]}, {"kind", row["kind"]}, {"code", row["code"]}, {"order_no", row["order_no"]}};
    if (!row["amount"].is_null())
        code["amount"] = row["amount"];
    return code;
}

// Runs the work once for each partner, key and path, and answers a repeat with the stored status
// and body. Without a key the work runs each time. The key is trimmed first, and 200 characters
// are still accepted.
Reply replayOr(Db &db, long long partnerId, const httplib::Request &req, const std::function<Reply()> &work) {
    const std::string key = trim(req.get_header_value("Idempotency-Key"));
    if (key.empty())
        return work();
    if (key.size() > 200)
        throw HttpError(400, "The Idempotency-Key is too long.", "bad_request");
    if (const auto seen =
            db.row("SELECT status, body FROM replays WHERE partner_id = ? AND key = ? AND path = ?",
                   {partnerId, key, req.path}))
        return {int((*seen)["status"].get<long long>()), Json::parse((*seen)["body"].get<std::string>())};
    // If the work throws, nothing is stored, so a retry with the same key runs it again; a refusal
    // it returns as a Reply is stored and replayed.
    Reply reply = work();
    db.exec("INSERT INTO replays(partner_id, key, path, status, body, at) VALUES(?, ?, ?, ?, ?, ?)",
            {partnerId, key, req.path, reply.status, reply.body.dump(), isoNow()});
    return reply;
}

// Brings the partner's cash code in line with the unsettled cash, so it must run after cash rows
// change. With 120 and 80 unsettled the code stands for 200; once both are settled it is deleted.
void syncCashCode(Db &db, long long partnerId) {
    // An aggregate without GROUP BY gives one row even when nothing matches, and COALESCE turns
    // the null sum into 0, so the read below has a number.
    const auto held = db.row("SELECT COUNT(*) AS orders, COALESCE(SUM(amount), 0) AS amount FROM cash "
                             "WHERE partner_id = ? AND settled = 0",
                             {partnerId});
    const double amount = (*held)["amount"].get<double>();
    const auto code = db.row("SELECT id FROM codes WHERE partner_id = ? AND kind = 'cash'", {partnerId});
    if (amount <= 0) {
        db.exec("DELETE FROM codes WHERE partner_id = ? AND kind = 'cash'", {partnerId});
    } else if (code) {
        // Only the amount changes; the digits stay, so a code the partner has already been shown
        // still holds.
        db.exec("UPDATE codes SET amount = ? WHERE id = ?", {amount, (*code)["id"]});
    } else {
        db.exec("INSERT INTO codes(partner_id, kind, code, order_no, amount, created_at) VALUES(?, 'cash', "
                "?, '', ?, ?)",
                {partnerId, randomDigits(6), amount, isoNow()});
    }
}

// Sliding window: with a limit of 3 in 60 seconds, calls at 0, 10 and 20 pass, one at 30 is
// refused and one at 60 passes because the first has aged out. Refused calls are not recorded, so
// they do not lengthen the wait.
bool RateLimiter::allow() {
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    while (!m_events.empty() && now - m_events.front() >= m_window)
        m_events.pop_front();
    if (int(m_events.size()) >= m_limit)
        return false;
    m_events.push_back(now);
    return true;
}

// The fallback counts only while nothing is stored; a stored text other than "1" means off.
bool setting(Db &db, const std::string &key, bool fallback) {
    const Json value = db.value("SELECT value FROM meta WHERE key = ?", {key});
    return value.is_string() ? value.get<std::string>() == "1" : fallback;
}

void setSetting(Db &db, const std::string &key, bool on) {
    db.exec("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            {key, on ? "1" : "0"});
}

int edition(Db &db, const std::string &what) {
    const Json value = db.value("SELECT value FROM meta WHERE key = ?", {"edition." + what});
    // A missing edition counts as 1, and so does text that atoi reads as 0 or less.
    return value.is_string() ? std::max(1, std::atoi(value.get<std::string>().c_str())) : 1;
}

// Stores the current edition plus one, so the first publication gives 2. The "edition." prefix
// keeps these rows apart from the switches in the same table.
void publishEdition(Db &db, const std::string &what) {
    db.exec("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            {"edition." + what, std::to_string(edition(db, what) + 1)});
}
