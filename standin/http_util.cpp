// Replies, bodies, times, random values and escaping for the stand-in's routes.
#include "http_util.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <openssl/rand.h>

// Gives route handlers their common plumbing: it turns results and refusals into HTTP replies,
// reads values out of requests, and makes timestamps, random codes and escaped HTML. jsonBody and
// pathId refuse bad input by throwing HttpError, while formField and bearerToken return an empty
// string and leave the decision to the caller. sendError hands its envelope to sendJson, so errors
// carry the same headers as other JSON replies. Nothing here keeps state between calls.
void sendJson(httplib::Response &res, const Json &body, int status) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void sendError(httplib::Response &res, int status, const std::string &error, const std::string &code) {
    Json body = {{"error", error}, {"detail", error}};
    // Left out when empty, so a client must treat the code as optional.
    if (!code.empty())
        body["code"] = code;
    sendJson(res, body, status);
}

void sendHtml(httplib::Response &res, const std::string &html, int status) {
    res.status = status;
    res.set_header("X-Content-Type-Options", "nosniff");
    // Scripts fall under default-src: a page sent from here can load a script from its own origin
    // but cannot run one written inline. page() needs the exception for inline styles.
    res.set_header("Content-Security-Policy", "default-src 'self'; style-src 'self' 'unsafe-inline'");
    res.set_content(html, "text/html; charset=utf-8");
}

Json jsonBody(const httplib::Request &req) {
    // With exceptions off, broken JSON comes back as a discarded value and meets the same 400 as
    // valid JSON that is not an object, such as [1].
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw HttpError(400, "The request could not be read.", "bad_request");
    return body;
}

std::string formField(const httplib::Request &req, const std::string &name) {
    if (req.has_file(name))
        return req.get_file_value(name).content;
    if (req.has_param(name))
        return req.get_param_value(name);
    return {};
}

std::string bearerToken(const httplib::Request &req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
        return {};
    return trim(header.substr(prefix.size()));
}

long long pathId(const httplib::Request &req, int group) {
    const std::string text = req.matches.size() > size_t(group) ? std::string(req.matches[group]) : "";
    // Fifteen digits fit easily in a long long, so stoll cannot overflow; the digit check turns
    // away "-5" and "12a".
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
        throw HttpError(404, "Not found.", "not_found");
    return std::stoll(text);
}

std::string trim(const std::string &text) {
    const char *blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // For "  ab " first is 2 and the last non-blank is at 3, so two characters are kept.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Works in one pass over the input, so the "&" of an entity it has just written is not escaped
// again. Both kinds of quote are covered, so the result also fits inside a quoted attribute.
std::string htmlEscape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string page(const std::string &title, const std::string &bodyHtml) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) +
           "</title><style>"
           "body{font-family:system-ui,sans-serif;background:#0b1020;color:#e6edf3;max-width:720px;"
           "margin:40px auto;padding:0 16px;line-height:1.5}a{color:#22d3ee}h1{color:#a3e635}"
           "button{background:#2bf0a0;border:0;padding:10px 18px;border-radius:8px;font-weight:700}"
           "</style></head><body><h1>" +
           htmlEscape(title) + "</h1>" + bodyHtml + "</body></html>";
}

long long epochSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string isoNow(long long offsetSeconds) {
    const std::time_t at = std::time_t(epochSeconds() + offsetSeconds);
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {
void randomBytes(unsigned char *out, int count) {
    // Without this check a failed draw would leave the caller's zeroed buffer in place, and
    // randomToken would return nothing but "A"s.
    if (RAND_bytes(out, count) != 1)
        throw std::runtime_error("no random source");
}
} // namespace

std::string randomToken(int chars) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string raw(size_t(chars), '\0');
    randomBytes(reinterpret_cast<unsigned char *>(raw.data()), chars);
    std::string out;
    // The alphabet has 64 characters and 256 is a multiple of 64, so keeping the low six bits
    // makes each character equally likely. The default 24 characters carry 144 random bits.
    for (const char c : raw)
        out += alphabet[static_cast<unsigned char>(c) & 63];
    return out;
}

std::string randomDigits(int count) {
    std::string out;
    while (int(out.size()) < count) {
        unsigned char byte = 0;
        randomBytes(&byte, 1);
        // 250 is 25 times 10, so each digit has 25 byte values: 137 gives "7", while 250 to 255
        // are drawn again.
        if (byte < 250) // no bias towards the low digits
            out += char('0' + byte % 10);
    }
    return out;
}
