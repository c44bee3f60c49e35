#include "portal.h"

const char *const kPortalLoginPath = "/portal/login";

namespace {

const char *kLoginPage = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Free Wi-Fi</title></head>"
                         "<body><h1>Welcome to Free Wi-Fi</h1><form method=\"post\" action=\"/portal/login\">"
                         "<p>Mobile number <input name=\"mobile\"></p><p><button>Connect</button></p></form>"
                         "</body></html>";

} // namespace

std::optional<PortalMode> portalModeNamed(const std::string &name) {
    if (name == "off")
        return PortalMode::Off;
    if (name == "page")
        return PortalMode::Page;
    if (name == "redirect")
        return PortalMode::Redirect;
    return std::nullopt;
}

std::string portalModeName(PortalMode mode) {
    switch (mode) {
    case PortalMode::Page:
        return "page";
    case PortalMode::Redirect:
        return "redirect";
    case PortalMode::Off:
        break;
    }
    return "off";
}

bool answerAsPortal(PortalMode mode, const std::string &origin, const httplib::Request &req,
                    httplib::Response &res) {
    if (mode == PortalMode::Off)
        return false;
    if (mode == PortalMode::Redirect && req.path != kPortalLoginPath) {
        res.status = 302;
        res.set_header("Location", origin + kPortalLoginPath);
        res.set_content("<html><body><a href=\"/portal/login\">Sign in to the Wi-Fi</a></body></html>",
                        "text/html");
        return true;
    }
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(kLoginPage, "text/html; charset=utf-8");
    return true;
}
