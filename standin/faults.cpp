// Fault rules and cutting a connection under a running request.
#include "faults.h"

#include "http_util.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Path, mode and status are refused when wrong, while seconds and count are pulled into range: a
// count of 0 becomes 1, and 5000 becomes 1000. The status range is checked for stall and drop too,
// which the default of 503 satisfies.
FaultRule FaultRule::fromJson(const Json &body) {
    FaultRule rule;
    rule.path = trim(body.value("path", std::string()));
    rule.mode = body.value("mode", std::string("status"));
    if (rule.path.empty() || rule.path[0] != '/')
        throw HttpError(400, "A fault needs a path that starts with /.", "bad_fault");
    if (rule.mode != "status" && rule.mode != "stall" && rule.mode != "drop")
        throw HttpError(400, "A fault is status, stall or drop.", "bad_fault");
    rule.status = body.value("status", 503);
    if (rule.status < 400 || rule.status > 599)
        throw HttpError(400, "A fault status lies between 400 and 599.", "bad_fault");
    rule.error = body.value("error", std::string());
    rule.code = body.value("code", std::string());
    rule.seconds = std::clamp(body.value("seconds", 30), 1, 600);
    rule.remaining = std::clamp(body.value("count", 1), 1, 1000);
    return rule;
}

Json FaultRule::toJson() const {
    return {{"id", id},       {"path", path}, {"mode", mode},       {"status", status},
            {"error", error}, {"code", code}, {"seconds", seconds}, {"remaining", remaining}};
}

long Faults::add(FaultRule rule) {
    std::lock_guard lock(m_mutex);
    // Ids keep rising after clear(), so an old id is not given to a new rule.
    rule.id = m_next++;
    m_rules.push_back(rule);
    return rule.id;
}

void Faults::clear() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

Json Faults::list() const {
    std::lock_guard lock(m_mutex);
    Json out = Json::array();
    for (const auto &rule : m_rules)
        out.push_back(rule.toJson());
    return out;
}

// The oldest matching rule wins. Matching and counting happen under one lock, so two requests
// cannot both use up the last hit.
std::optional<FaultRule> Faults::take(const std::string &path) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        const bool prefix = !it->path.empty() && it->path.back() == '*';
        const bool hit = prefix ? path.compare(0, it->path.size() - 1, it->path, 0, it->path.size() - 1) == 0
                                : path == it->path;
        if (!hit)
            continue;
        // Copied before counting, since erase() destroys the stored rule. The copy's remaining
        // therefore still includes this request.
        FaultRule rule = *it;
        if (--it->remaining <= 0)
            m_rules.erase(it);
        return rule;
    }
    return std::nullopt;
}

bool dropConnection(const httplib::Request &req) {
    // The request does not carry its socket; the connection is the one socket of this process
    // whose two ends are the request's local and remote address.
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool dropped = false;
    while (const dirent *entry = readdir(fds)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor of the directory being
        // read.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(fds))
            continue;
        struct stat info {};
        if (fstat(int(fd), &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // Listening sockets have no peer and drop out here, as do IPv6 sockets, so only an IPv4
        // connection can be matched.
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localLen) != 0 ||
            getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerLen) != 0 ||
            local.sin_family != AF_INET || peer.sin_family != AF_INET)
            continue;
        char peerText[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
        if (ntohs(local.sin_port) == req.local_port && ntohs(peer.sin_port) == req.remote_port &&
            req.remote_addr == peerText) {
            // Shut down rather than closed: the server still owns the descriptor, and closing it
            // here would free its number for reuse while the server goes on using it.
            shutdown(int(fd), SHUT_RDWR);
            dropped = true;
            break;
        }
    }
    closedir(fds);
    return dropped;
}
