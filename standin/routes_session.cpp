// Signing in with a delivery link, the partner's own record, going online and location pings.
#include "routes.h"

#include <cmath>
#include <fstream>

namespace {

// The token of a delivery link (".../delivery/run/<token>"), or the text itself when it is a
// bare token.
std::string tokenOf(const std::string &link) {
    // Without the marker the whole text is taken as the token.
    std::string token = link;
    const std::string marker = "/delivery/run/";
    if (const auto at = link.find(marker); at != std::string::npos) {
        token = link.substr(at + marker.size());
        // Cuts off whatever follows the token: "/delivery/run/abc-1?x=2" gives "abc-1". If no such
        // character is found, substr keeps the full rest.
        token = token.substr(0, token.find_first_of("/?#"));
    }
    // An empty result tells the caller that the link is unusable. A bare text with a slash also
    // ends here, since the cut above applies only after the marker.
    if (token.empty() || token.size() > 128 ||
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") !=
            std::string::npos)
        return {};
    return token;
}

} // namespace

// Writes the message to the sms table, with the code both in its own column and in the text. Any
// kind other than "pickup" gets the delivery wording.
void recordSms(Db &db, const Json &partner, const std::string &phone, const std::string &kind,
               const std::string &refNo, const std::string &code) {
    const std::string text =
        kind == "pickup" ? "Green Leaf Mart: your code for the return pickup " + refNo + " is " + code +
                               ". Give it to the delivery partner when you hand the goods over."
                         : "Green Leaf Mart: your delivery code for order " + refNo + " is " + code +
                               ". Give it to the delivery partner.";
    db.exec("INSERT INTO sms(at, partner_id, phone, kind, ref_no, code, text) VALUES(?, ?, ?, ?, ?, ?, ?)",
            {isoNow(), partner["id"], phone, kind, refNo, code, text});
}

// Returns the stored file name, or an empty string when there is no photo or it has no bytes;
// collected turns that into NULL.
std::string savePhoto(const Context &ctx, const httplib::Request &req, const std::string &stem) {
    if (!req.has_file("photo"))
        return {};
    const auto photo = req.get_file_value("photo");
    if (photo.content.empty())
        return {};
    // The name is the stand-in's own; nothing the client sent becomes part of a path.
    const std::string name = stem + "-" + randomToken(8) + ".jpg";
    // Binary mode keeps the image bytes unchanged on platforms that translate line ends.
    std::ofstream out(ctx.photosDir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(photo.content.data(), std::streamsize(photo.content.size()));
    // Also catches a file that could not be opened, because the stream is then already in a failed
    // state.
    if (!out)
        throw HttpError(500, "The photo could not be stored.", "storage");
    return name;
}

// Bad input gives null instead of an error, so an unreadable position does not stop a pickup from
// being recorded.
Json coordinate(const std::string &text, double limit) {
    const std::string value = trim(text);
    if (value.empty())
        return nullptr;
    try {
        size_t used = 0;
        const double number = std::stod(value, &used);
        // The length check refuses text such as "12.9x", of which stod reads just the start. The
        // finite check is needed because stod accepts "nan", and NaN would pass the limit
        // comparison. With a limit of 180, "77.6" is kept and "181" gives null.
        if (used != value.size() || !std::isfinite(number) || std::fabs(number) > limit)
            return nullptr;
        return number;
    } catch (const std::exception &) {
        // stod throws both for text without a number and for one too large for a double.
        return nullptr;
    }
}

void addSessionRoutes(httplib::Server &server, Context &ctx) {
    server.Post("/api/v1/delivery/signin", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        // A link that is missing, not a string or blank becomes empty and gets the 400 below,
        // apart from the 401 for a wrong link.
        const std::string link =
            body.contains("link") && body["link"].is_string() ? trim(body["link"].get<std::string>()) : "";
        if (link.empty())
            throw HttpError(400, "Paste the delivery link the store sent you.", "link_missing");
        const std::string token = tokenOf(link);
        // An unusable token skips the query and is answered like an unknown one.
        const auto partner =
            token.empty() ? std::nullopt : ctx.db.row("SELECT * FROM partners WHERE token = ?", {token});
        if (!partner)
            throw HttpError(401, "This delivery link is not valid. Ask the store for your link.",
                            "link_invalid");
        sendJson(res, {{"token", token}, {"me", meRecord(ctx.db, *partner, ctx.origin)}});
    });

    server.Get("/api/v1/delivery/me", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json partner = signedInPartner(ctx.db, req);
        sendJson(res, {{"me", meRecord(ctx.db, partner, ctx.origin)}});
    });

    server.Post("/api/v1/delivery/online", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        if (!body.contains("on") || !body["on"].is_boolean())
            throw HttpError(400, "Say whether to go online or offline.", "bad_request");
        const bool on = body["on"].get<bool>();
        // The approval check and the update share a transaction, so both see the same partner row.
        ctx.db.transact([&](Db &db) {
            const Json partner = signedInPartner(db, req);
            // Approval is needed only for going online; a partner who is not active can still go
            // offline.
            if (on && partner["active"].get<long long>() == 0)
                throw HttpError(409, "The store has not approved you yet.", "not_active");
            db.exec("UPDATE partners SET online = ? WHERE id = ?", {on, partner["id"]});
        });
        sendJson(res, {{"ok", true}, {"online", on}});
    });

    server.Post("/api/v1/delivery/location", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        // Missing, non-numeric and out-of-range values all get the same 400, unlike coordinate,
        // which lets them pass as null.
        const auto number = [&](const char *name, double limit) {
            if (!body.contains(name) || !body[name].is_number() ||
                std::fabs(body[name].get<double>()) > limit)
                throw HttpError(400, "The location could not be read.", "bad_location");
            return body[name].get<double>();
        };
        // Both numbers are checked before the transaction starts, so half a position is never
        // stored.
        const double lat = number("lat", 90), lng = number("lng", 180);
        ctx.db.transact([&](Db &db) {
            const Json partner = signedInPartner(db, req);
            db.exec("UPDATE partners SET lat = ?, lng = ?, located_at = ? WHERE id = ?",
                    {lat, lng, isoNow(), partner["id"]});
        });
        sendJson(res, {{"ok", true}});
    });
}
