// A captive Wi-Fi portal between the partner and the service, as the operator switches it on:
// every partner-facing request answered with the portal's own login page and status 200, or sent
// to that page with a 302. Neither reply is the service's, and nothing behind them is touched.
#pragma once

#include <httplib.h>
#include <optional>
#include <string>

enum class PortalMode { Off, Page, Redirect };

// "off", "page" or "redirect"; nothing for any other name.
std::optional<PortalMode> portalModeNamed(const std::string &name);
std::string portalModeName(PortalMode mode);

// The path of the portal's login page on the partner-facing ports.
extern const char *const kPortalLoginPath;

// Answers the request as the portal does; false (and nothing written) while it is off.
bool answerAsPortal(PortalMode mode, const std::string &origin, const httplib::Request &req,
                    httplib::Response &res);
