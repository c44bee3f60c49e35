// The maker's shared services on the same origin: the app registry and update archive, the
// content files, help topics, questions and tickets, and the placements.
#include "files.h"
#include "help_desk.h"
#include "routes.h"
#include "shared_content.h"

void addSharedRoutes(httplib::Server &server, Context &ctx) {
    server.Get("/static/velk-apps.json", [&ctx](const httplib::Request &, httplib::Response &res) {
        const auto [offer, published] = ctx.db.transact(
            [](Db &db) { return std::pair(setting(db, "offer_update", false), edition(db, "registry")); });
        sendJson(res, registryDocument(ctx.origin, offer, published));
    });
    // The archive answers Range requests (cpp-httplib cuts a body it holds), so a broken download
    // can go on; with the "tamper_update" switch one byte of it is changed. Its ETag names the
    // bytes served, and a Range whose If-Range names other bytes gets the whole archive.
    server.Get(
        R"(/static/updates/([A-Za-z0-9._-]+))", [&ctx](const httplib::Request &req, httplib::Response &res) {
            if (std::string(req.matches[1]) != updateArchiveName())
                throw HttpError(404, "Not found.", "not_found");
            const bool tamper = ctx.db.transact([](Db &db) { return setting(db, "tamper_update", false); });
            const std::string etag = "\"" + updateOffer().sha256 + (tamper ? "-tampered" : "") + "\"";
            if (req.has_header("If-Range") && req.get_header_value("If-Range") != etag) {
                // cpp-httplib cuts the body for every Range it has read, whatever the status: the
                // request is the server's own (handed here read-only), so its ranges are dropped.
                const_cast<httplib::Request &>(req).ranges.clear();
            }
            res.set_header("ETag", etag);
            res.set_content(tamper ? tamperedArchive(updateArchive()) : updateArchive(), "application/zip");
        });

    server.Get("/static/app-content/delivery/manifest.json", [&ctx](const httplib::Request &,
                                                                    httplib::Response &res) {
        sendJson(res, contentManifest(ctx.db.transact([](Db &db) { return edition(db, "content"); })));
    });
    server.Get(
        R"(/static/app-content/delivery/(.+))", [&ctx](const httplib::Request &req, httplib::Response &res) {
            // Served from memory by exact name: no request path ever reaches the file system.
            const auto files = contentFiles(ctx.db.transact([](Db &db) { return edition(db, "content"); }));
            const auto file = files.find(req.matches[1]);
            if (file == files.end())
                throw HttpError(404, "Not found.", "not_found");
            res.set_content(file->second, "application/json; charset=utf-8");
        });
    server.Get(R"(/static/img/(banner|card-1|card-2)\.bmp)",
               [](const httplib::Request &req, httplib::Response &res) {
                   const std::string name = req.matches[1];
                   static const std::string banner = makeGradientBmp(600, 150, 0x22D3EE, 0xA3E635);
                   static const std::string card1 = makeGradientBmp(190, 120, 0xFFB23F, 0xFF4D6D);
                   static const std::string card2 = makeGradientBmp(190, 120, 0x2BF0A0, 0x0E7490);
                   res.set_content(name == "banner" ? banner : name == "card-1" ? card1 : card2, "image/bmp");
               });

    server.Get(R"(/api/v1/help/app/([A-Za-z0-9_-]+))",
               [](const httplib::Request &req, httplib::Response &res) {
                   const Json topics = helpTopics(req.matches[1], req.get_param_value("lang"));
                   if (topics.is_null())
                       throw HttpError(404, "No help for this app.", "not_found");
                   sendJson(res, topics);
               });
    server.Post("/api/v1/help/ask", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        const std::string question = body.contains("question") && body["question"].is_string()
                                         ? trim(body["question"].get<std::string>())
                                         : "";
        const std::string app =
            body.contains("app") && body["app"].is_string() ? body["app"].get<std::string>() : "";
        if (question.empty() || question.size() > 2000)
            throw HttpError(400, "Write a question.", "question_missing");
        if (helpTopics(app).is_null())
            throw HttpError(404, "No help for this app.", "not_found");
        if (!ctx.asks.allow())
            throw HttpError(429, "Too many requests — please try again later.", "rate_limited");
        const std::string lang =
            body.contains("lang") && body["lang"].is_string() ? body["lang"].get<std::string>() : "";
        sendJson(res, helpAnswer(app, question, lang));
    });
    server.Post("/api/v1/help/ticket", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Json body = jsonBody(req);
        const auto text = [&](const char *name) {
            return body.contains(name) && body[name].is_string() ? trim(body[name].get<std::string>()) : "";
        };
        const std::string contact = text("contact"), message = text("message");
        if (contact.empty() || message.empty() || message.size() > 5000 || contact.size() > 200 ||
            text("name").size() > 200) {
            sendJson(res, {{"ok", false}, {"error", "Write your message and a phone number or email."}}, 400);
            return;
        }
        const long long id = ctx.db.transact([&](Db &db) {
            db.exec("INSERT INTO tickets(at, app, name, contact, message) VALUES(?, ?, ?, ?, ?)",
                    {isoNow(), text("app"), text("name"), contact, message});
            return db.lastId();
        });
        sendJson(res, {{"ok", true}, {"ticket_id", 1000 + id}});
    });

    server.Get("/api/v1/apps/placements", [&ctx](const httplib::Request &req, httplib::Response &res) {
        std::string lang = req.get_param_value("lang");
        if (lang.empty() || lang.size() > 3 ||
            lang.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            lang = "en";
        const auto [shown, options] = ctx.db.transact([](Db &db) {
            return std::pair(setting(db, "placements", true),
                             PlacementOptions{edition(db, "placements"),
                                              setting(db, "placements_every_kind", false),
                                              setting(db, "placement_pair", false),
                                              setting(db, "placement_ending", false)});
        });
        const bool forThisApp = req.get_param_value("app") == "delivery";
        sendJson(res,
                 {{"ok", true},
                  {"items", shown && forThisApp ? placements(ctx.origin, lang, options) : Json::array()}});
    });
}
