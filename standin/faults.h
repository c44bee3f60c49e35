// Fault switches of the stand-in: the next N requests to a path answer a chosen status, stall,
// or lose their connection. The operator sets them; the partner-facing listeners consult them.
#pragma once

#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

struct FaultRule {
    long id = 0;
    std::string path;  // exact request path; a trailing "*" matches every path that starts so
    std::string mode;  // "status", "stall" or "drop"
    int status = 503;  // for "status"
    std::string error; // for "status": the envelope's message; empty sends an HTML error page
    std::string code;  // for "status": the envelope's code, if any
    int seconds = 30;  // for "stall": how long the request is held before it is answered
    int remaining = 1; // requests still to be hit

    static FaultRule fromJson(const Json &body); // throws HttpError on a bad rule
    Json toJson() const;
};

class Faults {
public:
    long add(FaultRule rule);
    void clear();
    Json list() const;
    // The rule that the request to `path` hits, counted; nothing when none applies.
    std::optional<FaultRule> take(const std::string &path);

private:
    mutable std::mutex m_mutex;
    std::vector<FaultRule> m_rules;
    long m_next = 1;
};

// Cuts the connection that carries `req` (both directions), so the client sees it dropped.
bool dropConnection(const httplib::Request &req);
