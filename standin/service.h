// The whole stand-in: its data, the partner-facing listeners (HTTPS and plain HTTP) with their
// fault switches, and the operator's own listener.
#pragma once

#include "db.h"
#include "faults.h"
#include "listener.h"
#include "portal.h"
#include "records.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

struct ServiceOptions {
    std::string dataDir;
    int httpsPort = 8443; // -1: no HTTPS
    int httpPort = 8480;  // -1: no plain HTTP
    int operatorPort = 8442;
    std::string certFile, keyFile;
    std::string origin; // public origin for links; made from the first listener when empty
    bool logRequests = true;
    std::string updatePackage; // the archive offered as an update (scripts/package.sh); empty: a small one
    std::string updateKey;     // Ed25519 private key (PEM) that signs it; empty: unsigned
};

class Service {
public:
    explicit Service(ServiceOptions options);
    ~Service();

    // Opens (and on first use fills) the data folder and starts listening; false on failure.
    bool start();
    void stop();

    // "No signal": the partner-facing ports refuse connections until it is switched off.
    void setNoSignal(bool on);
    bool noSignal() const;
    // A captive portal on the way: every partner-facing request gets the portal's page or a
    // redirect to it until it is switched off.
    void setPortal(PortalMode mode) { m_portal = mode; }
    PortalMode portal() const { return m_portal; }

    int httpsPort() const;
    int httpPort() const;
    int operatorPort() const;
    const std::string &origin() const { return m_context->origin; }
    Faults &faults() { return m_faults; }
    Db &db() { return *m_db; }
    // The demo partners with their delivery links, in the order they were made.
    Json demoPartners();

private:
    void _setupPartnerFacing(httplib::Server &server, Listener &listener);
    void _setupOperator(httplib::Server &server);
    static void _handleErrors(httplib::Server &server);

    ServiceOptions m_options;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<Context> m_context;
    Faults m_faults;
    std::unique_ptr<Listener> m_https, m_http, m_operator;
    mutable std::mutex m_signalMutex;
    bool m_noSignal = false;
    std::atomic<PortalMode> m_portal{PortalMode::Off};
    std::mutex m_logMutex;
};
