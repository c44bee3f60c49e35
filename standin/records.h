// The stand-in's data as the application reads it: the records of partners, jobs, pickups and
// codes built from database rows, the signed-in partner of a request, and repeatable replies.
#pragma once

#include "db.h"
#include "http_util.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

// At most `limit` events in any `window`; used to hold back a client that asks too often.
class RateLimiter {
public:
    RateLimiter(int limit, std::chrono::seconds window) : m_limit(limit), m_window(window) {}
    bool allow();

private:
    std::mutex m_mutex;
    std::deque<std::chrono::steady_clock::time_point> m_events;
    int m_limit;
    std::chrono::seconds m_window;
};

// What every route needs: the database, where proof photos go, and the public origin that
// links (delivery links, payment links, update archives) are made with.
struct Context {
    Context(Db &db, std::string photosDir) : db(db), photosDir(std::move(photosDir)) {}
    Db &db;
    std::string photosDir;
    std::string origin;
    RateLimiter asks{5, std::chrono::seconds(60)};
};

// Operator settings kept with the data: "offer_update", "tamper_update" (one byte of the update
// archive changed), "placements" (shown or hidden), "placements_every_kind" (one item of
// each kind instead of one top banner), "placement_pair" (a second pop-up) and
// "placement_ending" (a countdown near its end).
bool setting(Db &db, const std::string &key, bool fallback);
void setSetting(Db &db, const std::string &key, bool on);

// What the shared services publish, "registry", "content" or "placements", comes in editions: 1 at first, one
// more each time the operator publishes anew.
int edition(Db &db, const std::string &what);
void publishEdition(Db &db, const std::string &what);

// The partner row of the request's bearer token; a 401 when it is missing or unknown.
Json signedInPartner(Db &db, const httplib::Request &req);

Json meRecord(Db &db, const Json &partner, const std::string &origin);
Json depositRecord(const Json &partner, const std::string &origin);
// A job as its partner sees it; `onBoard` leaves out the customer until the job is taken.
Json jobRecord(const Json &row, bool onBoard = false);
Json pickupRecord(const Json &row);
Json codeRecord(const Json &row);
std::string deliveryLink(const std::string &origin, const std::string &token);

// The stored first reply to a request with this Idempotency-Key, or the fresh one made by
// `work` and stored under it. Without a key `work` simply runs. Call inside a transaction.
struct Reply {
    int status = 200;
    Json body;
};
Reply replayOr(Db &db, long long partnerId, const httplib::Request &req, const std::function<Reply()> &work);

// Adds or refreshes the partner's cash hand-back code so that it carries the cash now held.
void syncCashCode(Db &db, long long partnerId);
