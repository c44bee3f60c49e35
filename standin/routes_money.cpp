// The partner's money (cash to hand back, earnings, deposit) and delivery history.
#include "routes.h"

namespace {

// Midnight of today in Indian Standard Time, as an ISO text in UTC, to compare stored times with.
std::string startOfTodayIst() {
    // 19800 and 86400 seconds.
    constexpr long long ist = 5 * 3600 + 1800, day = 24 * 3600;
    const long long now = epochSeconds();
    // Moves to Indian time, cuts down to a whole day and moves back. At 20:00 UTC, second 72000 of
    // a day, adding 19800 gives 91800, which cuts to 86400 and goes back to 66600: 18:30 UTC, when
    // the Indian day began.
    const long long midnight = (now + ist) / day * day - ist;
    // isoNow() takes a shift from now in seconds, here zero or negative. Stored times come from
    // the same function, so they compare correctly as text.
    return isoNow(midnight - now);
}

// The cash total is added up from the very rows that are listed, so the two agree. Without the
// "partner" flag the reply has no "earnings" key at all.
Json moneyOf(Db &db, const Json &partner, const std::string &origin) {
    const Json id = partner["id"];
    Json cashList = db.rows(
        "SELECT order_no, at, amount FROM cash WHERE partner_id = ? AND settled = 0 ORDER BY at DESC", {id});
    double held = 0;
    for (const auto &entry : cashList)
        held += entry["amount"].get<double>();
    Json reply = {{"cash", {{"amount", held}, {"orders", cashList.size()}, {"list", cashList}}}};
    if (partner["partner"].get<long long>() != 0) {
        // "today" counts by time whatever the status, so it overlaps with "owed" and "paid" and
        // must not be added to them.
        const auto sums =
            db.row("SELECT COALESCE(SUM(CASE WHEN at >= ? THEN amount END), 0) AS today,"
                   " COALESCE(SUM(CASE WHEN status = 'owed' THEN amount END), 0) AS owed,"
                   " COALESCE(SUM(CASE WHEN status = 'paid' THEN amount END), 0) AS paid, COUNT(*) AS jobs"
                   " FROM earnings WHERE partner_id = ?",
                   {startOfTodayIst(), id});
        Json earnings = *sums;
        earnings["list"] =
            db.rows("SELECT order_no, km, at, amount, status FROM earnings WHERE partner_id = ?"
                    " ORDER BY at DESC",
                    {id});
        // An unknown distance is left out instead of being sent as null.
        for (auto &entry : earnings["list"])
            if (entry["km"].is_null())
                entry.erase("km");
        reply["earnings"] = earnings;
    }
    reply["deposit"] = depositRecord(partner, origin);
    return reply;
}

// Only delivered jobs, latest first; failed ones do not appear.
Json historyOf(Db &db, const Json &partner) {
    Json list = Json::array();
    for (const auto &row : db.rows("SELECT * FROM jobs WHERE partner_id = ? AND status = 'delivered'"
                                   " ORDER BY delivered_at DESC",
                                   {partner["id"]}))
        list.push_back({{"id", row["id"]},
                        {"order_no", row["order_no"]},
                        {"name", row["name"]},
                        {"delivered_at", row["delivered_at"]},
                        {"area", row["area"]},
                        {"photo", row["photo"].get<long long>() != 0},
                        {"gps", row["gps"].get<long long>() != 0},
                        {"total", row["total"]}});
    return {{"deliveries", list}};
}

} // namespace

void addMoneyRoutes(httplib::Server &server, Context &ctx) {
    server.Get("/api/v1/delivery/money", [&ctx](const httplib::Request &req, httplib::Response &res) {
        sendJson(res,
                 ctx.db.transact([&](Db &db) { return moneyOf(db, signedInPartner(db, req), ctx.origin); }));
    });
    server.Get("/api/v1/delivery/history", [&ctx](const httplib::Request &req, httplib::Response &res) {
        sendJson(res, ctx.db.transact([&](Db &db) { return historyOf(db, signedInPartner(db, req)); }));
    });
}
