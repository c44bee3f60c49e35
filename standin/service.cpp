// Putting the stand-in together: data folder, listeners, fault switches and error handling.
#include "service.h"

#include "routes.h"
#include "seed.h"
#include "shared_content.h"

#include <filesystem>
#include <iostream>
#include <thread>

namespace {

// Paths in the request log never show a delivery link's token.
std::string loggedPath(const std::string &path) {
    // The token is whatever follows this prefix, so "/delivery/run/abc123" is logged as
    // "/delivery/run/…".
    const std::string marker = "/delivery/run/";
    // With a start position of 0, rfind can match only at the beginning, so a path that holds the
    // marker further on is logged unchanged.
    if (path.rfind(marker, 0) == 0)
        return marker + "…";
    return path;
}

} // namespace

Service::Service(ServiceOptions options) : m_options(std::move(options)) {}

Service::~Service() {
    // Runs before any member is destroyed. m_logMutex is declared after the listeners and
    // therefore goes before them, while the request logger still locks it, so listening has to end
    // here first.
    stop();
}

// The steps depend on each other: folder, database, context, update offer, then the listeners,
// whose handlers use all of these. The first step that fails writes its reason or leaves that to
// the listener, and ends the start with false.
bool Service::start() {
    namespace fs = std::filesystem;
    std::error_code error;
    // Creating "photos" also creates the data folder above it. The error_code form reports a
    // failure through the variable instead of throwing.
    fs::create_directories(fs::path(m_options.dataDir) / "photos", error);
    if (error) {
        std::cerr << "standin: cannot make the data folder " << m_options.dataDir << ": " << error.message()
                  << "\n";
        return false;
    }
    // Replaces the whole mode instead of adding to it, asking for read, write and search for the
    // owner and nothing for group or others.
    fs::permissions(m_options.dataDir, fs::perms::owner_all, fs::perm_options::replace, error);
    try {
        m_db = std::make_unique<Db>((fs::path(m_options.dataDir) / "standin.db").string());
        // The tables must exist before seeding, which looks for data in them and fills only an
        // empty database.
        createSchema(*m_db);
        seedIfEmpty(*m_db);
    } catch (const std::exception &e) {
        std::cerr << "standin: " << e.what() << "\n";
        return false;
    }
    m_context = std::make_unique<Context>(*m_db, (fs::path(m_options.dataDir) / "photos").string());
    std::string offerError;
    // The offer is shared by all requests and has no lock of its own, so it is filled before the
    // first listener starts.
    if (!configureUpdateOffer(m_options.updatePackage, m_options.updateKey, offerError)) {
        std::cerr << "standin: " << offerError << "\n";
        return false;
    }

    const std::string host = "127.0.0.1";
    // With fixed ports the origin is known before the first request can arrive; with a port
    // chosen by the system nobody can reach the listener before start() has told its port.
    const auto originFrom = [&](const char *scheme, int port) {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    };
    // A given origin wins, then a fixed HTTPS port, then a fixed HTTP port if HTTPS is off. With
    // httpsPort 0 and httpPort 8480 none of these applies: the origin stays empty here and is made
    // from the HTTPS port once that listener has started.
    if (!m_options.origin.empty())
        m_context->origin = m_options.origin;
    else if (m_options.httpsPort > 0)
        m_context->origin = originFrom("https", m_options.httpsPort);
    else if (m_options.httpsPort < 0 && m_options.httpPort > 0)
        m_context->origin = originFrom("http", m_options.httpPort);
    const auto partnerFacing = [this](httplib::Server &server, Listener &listener) {
        _setupPartnerFacing(server, listener);
    };
    // A negative port turns the listener off, while 0 lets the system choose one, so the test is
    // for zero or more.
    if (m_options.httpsPort >= 0) {
        if (m_options.certFile.empty() || m_options.keyFile.empty()) {
            std::cerr << "standin: HTTPS needs --cert and --key (or --https-port -1)\n";
            return false;
        }
        m_https = std::make_unique<Listener>("https", host, m_options.httpsPort, partnerFacing,
                                             m_options.certFile, m_options.keyFile);
        if (!m_https->start())
            return false;
        if (m_context->origin.empty())
            m_context->origin = originFrom("https", m_https->port());
    }
    if (m_options.httpPort >= 0) {
        m_http = std::make_unique<Listener>("http", host, m_options.httpPort, partnerFacing);
        if (!m_http->start())
            return false;
        // Still empty only when HTTPS is off and the HTTP port was chosen by the system; otherwise
        // the origin is already set and stays.
        if (m_context->origin.empty())
            m_context->origin = originFrom("http", m_http->port());
    }
    m_operator =
        std::make_unique<Listener>("operator", host, m_options.operatorPort,
                                   [this](httplib::Server &server, Listener &) { _setupOperator(server); });
    return m_operator->start();
}

void Service::stop() {
    // A pointer is null when its port is turned off or start() ended before making that listener.
    for (auto *listener : {&m_https, &m_http, &m_operator})
        if (*listener)
            (*listener)->stop();
}

// Leaves the operator's listener running, so the switch can still be turned back from there.
void Service::setNoSignal(bool on) {
    // Held through the whole switch, so two callers cannot mix their stops and starts, and
    // noSignal() waits until a running switch is done.
    std::lock_guard lock(m_signalMutex);
    if (on == m_noSignal)
        return;
    m_noSignal = on;
    for (auto *listener : {m_https.get(), m_http.get()}) {
        if (!listener)
            continue;
        if (on)
            listener->stop();
        else
            listener->start();
    }
}

bool Service::noSignal() const {
    std::lock_guard lock(m_signalMutex);
    return m_noSignal;
}

// Gives -1 without a listener, the same value that turns one off in the options.
int Service::httpsPort() const {
    return m_https ? m_https->port() : -1;
}
int Service::httpPort() const {
    return m_http ? m_http->port() : -1;
}
int Service::operatorPort() const {
    return m_operator ? m_operator->port() : -1;
}

// Needs a successful start() first, since it reads the database and builds the links from the
// origin in the context.
Json Service::demoPartners() {
    Json list = Json::array();
    for (const auto &row : m_db->rows("SELECT id, role, name, token FROM partners ORDER BY id"))
        list.push_back({{"id", row["id"]},
                        {"role", row["role"]},
                        {"name", row["name"]},
                        {"link", deliveryLink(origin(), row["token"].get<std::string>())}});
    return list;
}

void Service::_handleErrors(httplib::Server &server) {
    server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr error) {
            try {
                // Throwing the error again lets the catch clauses sort it by type. The general
                // std::exception clause must stay last, because JSON errors derive from it and
                // would otherwise be answered with 500.
                std::rethrow_exception(error);
            } catch (const HttpError &refusal) {
                sendError(res, refusal.status, refusal.what(), refusal.code);
            } catch (const nlohmann::json::exception &) {
                sendError(res, 400, "The request could not be read.", "bad_request");
            } catch (const std::exception &e) {
                // The detail goes to the error output only; the client gets a general sentence.
                std::cerr << "standin: " << e.what() << "\n";
                sendError(res, 500, "Something went wrong in the stand-in service.", "internal");
            }
        });
    server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        // A route that answers 404 with its own body keeps it. Only an empty one, such as for an
        // unknown path, gets the standard error.
        if (res.body.empty() && res.status == 404)
            sendError(res, 404, "Not found.", "not_found");
    });
}

void Service::_setupPartnerFacing(httplib::Server &server, Listener &listener) {
    _handleErrors(server);
    server.set_pre_routing_handler([this, &listener](const httplib::Request &req, httplib::Response &res) {
        if (answerAsPortal(m_portal, origin(), req, res))
            return httplib::Server::HandlerResponse::Handled;
        const auto fault = m_faults.take(req.path);
        if (!fault)
            return httplib::Server::HandlerResponse::Unhandled;
        if (fault->mode == "drop") {
            dropConnection(req);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (fault->mode == "stall") {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(fault->seconds);
            while (std::chrono::steady_clock::now() < until && !listener.stopping())
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!listener.stopping())
                return httplib::Server::HandlerResponse::Unhandled; // answered late, normally
            dropConnection(req);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (fault->error.empty()) {
            res.status = fault->status;
            res.set_content("<html><body><h1>" + std::to_string(fault->status) + "</h1></body></html>",
                            "text/html");
        } else {
            sendError(res, fault->status, fault->error, fault->code);
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    if (m_options.logRequests)
        server.set_logger(
            [this, name = listener.name()](const httplib::Request &req, const httplib::Response &res) {
                std::lock_guard lock(m_logMutex);
                std::cout << "standin: " << name << " " << req.method << " " << loggedPath(req.path) << " "
                          << res.status << std::endl;
            });
    addSessionRoutes(server, *m_context);
    addJobRoutes(server, *m_context);
    addPickupRoutes(server, *m_context);
    addMoneyRoutes(server, *m_context);
    addSharedRoutes(server, *m_context);
    addPageRoutes(server, *m_context);
}

// Has no fault check and no request log, so faults set for partners do not reach the operator's
// pages.
void Service::_setupOperator(httplib::Server &server) {
    _handleErrors(server);
    addOperatorRoutes(server, *m_context, *this);
}
