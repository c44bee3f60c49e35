// Small pieces every route uses: JSON replies, the error envelope, reading bodies, times,
// random codes and HTML escaping.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

// A refusal that becomes the error envelope {"error", "detail", "code"} with this status.
struct HttpError : std::runtime_error {
    HttpError(int status, const std::string &error, std::string code = {})
        : std::runtime_error(error), status(status), code(std::move(code)) {}
    int status;
    std::string code;
};

void sendJson(httplib::Response &res, const Json &body, int status = 200);
void sendError(httplib::Response &res, int status, const std::string &error, const std::string &code = {});
void sendHtml(httplib::Response &res, const std::string &html, int status = 200);

// The request body as a JSON object; anything else is a 400.
Json jsonBody(const httplib::Request &req);
// A text form field of a multipart request, or "" when absent.
std::string formField(const httplib::Request &req, const std::string &name);
// The bearer token of the Authorization header, or "" when there is none.
std::string bearerToken(const httplib::Request &req);
// The decimal id captured by the route's first group; a 404 when it is not a plain number.
long long pathId(const httplib::Request &req, int group = 1);

std::string trim(const std::string &text);
std::string htmlEscape(const std::string &text);
// Simple pages of the stand-in share one frame; `bodyHtml` must already be escaped.
std::string page(const std::string &title, const std::string &bodyHtml);

// ISO-8601 UTC ("...Z") of now, or of now shifted by `offsetSeconds`.
std::string isoNow(long long offsetSeconds = 0);
long long epochSeconds();
// Unpredictable texts from the system's random source.
std::string randomToken(int chars = 24); // 6 random bits a character
std::string randomDigits(int count);
