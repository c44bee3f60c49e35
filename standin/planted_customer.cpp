#include "planted_customer.h"

#include "db.h"

namespace {

// An address on this machine, over plain HTTP: the stand-in never plants anybody else's.
bool localAddress(const std::string &watch) {
    for (const char *start : {"http://127.0.0.1:", "http://localhost:"}) {
        if (watch.rfind(start, 0) == 0)
            return watch.find_first_of(" '\"<>\\") == std::string::npos;
    }
    return false;
}

} // namespace

long long plantedJob(Db &db, const Json &body) {
    const std::string watch = trim(body.value("watch", std::string()));
    if (!localAddress(watch))
        throw HttpError(400, "Plant an address on this machine, http://127.0.0.1:<port>/….", "bad_watch");
    const long long partnerId = body.value("partner_id", 0LL);
    if (!db.row("SELECT id FROM partners WHERE id = ?", {partnerId}))
        throw HttpError(404, "No such partner.", "not_found");
    // Each field names itself in the picture's address, so a call shows which one was not text.
    const auto picture = [&watch](const char *field) {
        return "<img src='" + watch + "?field=" + field + "' width=40 height=40>";
    };
    const std::string name = "<b>Planted</b> " + picture("name") + " <font color='red'>Customer</font>";
    const std::string address = "<u>12</u> " + picture("address") + " <big>Markup Road</big>";
    const std::string area = "<i>Area</i>" + picture("area");
    const Json items = Json::array({{{"name", picture("item") + "<b>Rice</b> <s>5 kg</s>"}, {"qty", 1}},
                                    {{"name", "<a href='" + watch + "?field=link'>Dal</a>"}, {"qty", 2}}});
    const std::string notes = picture("notes") + "<h1>Ring twice</h1>";
    const auto count = db.value("SELECT COUNT(*) FROM jobs").get<long long>();
    const std::string orderNo = "KV-" + std::to_string(10900 + count);
    db.exec(
        "INSERT INTO jobs(store_id, partner_id, order_no, status, name, phone, address, area, city, pincode,"
        " map, cod, collect, fee, km, count, items, notes, total, otp, otp_sent, created_at)"
        " VALUES(1, ?, ?, 'dispatched', ?, '+91 90000 54321', ?, ?, 'Bengaluru', '560034',"
        " 'https://www.openstreetmap.org/?mlat=12.9352&mlon=77.6245', 0, 0, 40, 2, 2, ?, ?, 310, ?, 1, ?)",
        {partnerId, orderNo, name, address, area, items.dump(), notes, randomDigits(6), isoNow()});
    return db.lastId();
}
