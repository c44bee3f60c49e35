// Simple web pages on the service origin: the join page, the help centre, the web versions of
// the family's apps, the page behind a delivery link, and the deposit payment page.
#include "help_desk.h"
#include "routes.h"
#include "shared_content.h"

// Registers plain HTML pages and ends each one in sendHtml or an HttpError. The join page and the
// delivery link page are fixed text, while the help and app pages are built from the shared
// content on each request. The deposit page is the one that writes: GET and POST share a handler,
// and the partner's row carries the state between the two. The handlers that hold ctx do so by
// reference, so it must outlive the server.
void addPageRoutes(httplib::Server &server, Context &ctx) {
    server.Get("/porter/join", [](const httplib::Request &, httplib::Response &res) {
        sendHtml(
            res,
            page("Become a delivery partner",
                 "<p>Deliver for Green Leaf Mart on your own time. Bring an ID proof, an address proof and "
                 "your vehicle papers to the store; the store gives you your personal delivery link.</p>"
                 "<p>Store: 12, 100 Feet Road, Koramangala, Bengaluru · +91 80 4123 4567</p>"));
    });

    // Both /help and /help/ leave the captured name empty, which lists the topics of all apps on
    // one page.
    server.Get(R"(/help/?([A-Za-z0-9_-]*))", [](const httplib::Request &req, httplib::Response &res) {
        const std::string wanted = req.matches[1];
        std::string body;
        for (const std::string &app : helpApps()) {
            // The list is copied into a value of its own, so the loop holds no reference into a
            // document that helpTopics may have returned as a temporary.
            const Json topics = helpTopics(app)["topics"];
            for (const auto &topic : topics) {
                // A topic's route holds the whole path, so a wanted name of "cash" is compared as
                // "/help/cash".
                if (!wanted.empty() && topic["route"] != "/help/" + wanted)
                    continue;
                body +=
                    "<h2>" +
                    htmlEscape(topic["icon"].get<std::string>() + " " + topic["title"].get<std::string>()) +
                    "</h2><p>" + htmlEscape(topic["summary"].get<std::string>()) + "</p><ol>";
                // Steps may be missing and then give an empty list; icon, title and summary must
                // be strings.
                for (const auto &step : topic.value("steps", Json::array()))
                    body += "<li>" + htmlEscape(step.get<std::string>()) + "</li>";
                body += "</ol>";
            }
        }
        // An empty body means that no topic matched, so it doubles as the not-found flag.
        if (body.empty())
            throw HttpError(404, "No such help page.", "not_found");
        sendHtml(res, page("KALIVO Help Center", body));
    });

    server.Get(R"(/static/([a-z0-9_-]+)/)", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const std::string web = req.matches[1];
        const int published = ctx.db.transact([](Db &db) { return edition(db, "registry"); });
        // The false stands where the registry route passes its offer_update setting, so this page
        // does not depend on that switch.
        const Json apps = registryDocument(ctx.origin, false, published)["apps"];
        for (const auto &row : apps) {
            if (row["web"] != web)
                continue;
            std::string body = "<p>" + htmlEscape(row["about"].get<std::string>()) + "</p>";
            // The value comes from the address and has to be escaped before it goes into the HTML.
            if (req.has_param("from"))
                body += "<p>Opened from: " + htmlEscape(req.get_param_value("from")) + "</p>";
            sendHtml(res, page(row["emoji"].get<std::string>() + " " + row["name"].get<std::string>() +
                                   " on the web",
                               body));
            // Without this return the handler would go on to the 404 below.
            return;
        }
        throw HttpError(404, "No such app.", "not_found");
    });

    // A delivery link opened in a browser: it tells the partner to open it in the app.
    server.Get(R"(/delivery/run/([A-Za-z0-9_-]+))", [](const httplib::Request &, httplib::Response &res) {
        // The token in the path is not looked up here, so a mistyped link gets the same page and
        // is refused later, at sign-in.
        sendHtml(res,
                 page("Your delivery link",
                      "<p>Open this link on the device where KALIVO Delivery is installed and choose "
                      "<b>Open in the app</b> — or copy the whole address from the address bar and paste it "
                      "on the app's sign-in screen.</p><p>Keep this link to yourself: it signs you in.</p>"));
    });

    const auto depositPage = [&ctx](const httplib::Request &req, httplib::Response &res) {
        const std::string ref = req.matches[1];
        const bool paying = req.method == "POST";
        // Lookup, payment and second read share one transaction, so the status that is checked is
        // the one that gets updated.
        const auto partner = ctx.db.transact([&](Db &db) {
            auto row = db.row("SELECT * FROM partners WHERE pay_ref = ?", {ref});
            // Paid and waived deposits are left alone, so sending the form twice changes nothing.
            // A pending row with amount 500 and held 0 becomes paid with 500 held.
            if (row && paying && (*row)["deposit_status"] != "paid" && (*row)["deposit_status"] != "waived") {
                db.exec(
                    "UPDATE partners SET deposit_status = 'paid', deposit_held = deposit_amount WHERE id = ?",
                    {(*row)["id"]});
                // Read again so that the answer to the POST already shows the receipt instead of
                // the button.
                row = db.row("SELECT * FROM partners WHERE id = ?", {(*row)["id"]});
            }
            return row;
        });
        if (!partner)
            throw HttpError(404, "This payment link is not valid.", "not_found");
        const std::string status = (*partner)["deposit_status"];
        // The column is REAL; going through an integer prints 500, where std::to_string on a
        // double would give 500.000000.
        const std::string amount = std::to_string((*partner)["deposit_amount"].get<long long>());
        std::string body = "<p>Refundable security deposit for " +
                           htmlEscape((*partner)["name"].get<std::string>()) + " at Green Leaf Mart: ₹" +
                           amount + "</p>";
        if (status == "paid" || status == "waived")
            body += "<p>✓ Received. Go back to the app and press Check again.</p>";
        else
            body +=
                "<form method=\"post\"><button type=\"submit\">Pay ₹" + amount + " (demo)</button></form>";
        sendHtml(res, page("Security deposit", body));
    };
    server.Get(R"(/pay/deposit/([A-Za-z0-9_-]+))", depositPage);
    server.Post(R"(/pay/deposit/([A-Za-z0-9_-]+))", depositPage);
}
