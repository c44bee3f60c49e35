// A stand-in service in the test's own process: a fresh data folder, free ports, and clients
// for the partner-facing port and the operator's port.
#pragma once

#include "service.h"

#include <httplib.h>
#include <memory>
#include <QTemporaryDir>
#include <QTest>

class StandinFixture {
public:
    StandinFixture() { restart(); }

    // Stops the service and starts it again on the same data folder.
    void restart() {
        service.reset();
        ServiceOptions options;
        options.dataDir = dir.path().toStdString();
        options.httpsPort = -1;
        options.httpPort = 0;
        options.operatorPort = 0;
        options.logRequests = false;
        service = std::make_unique<Service>(options);
        if (!service->start())
            qFatal("the stand-in did not start");
    }

    std::unique_ptr<httplib::Client> client(int readTimeoutSeconds = 10) const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", service->httpPort());
        c->set_read_timeout(readTimeoutSeconds, 0);
        c->set_connection_timeout(2, 0);
        return c;
    }

    // The bearer token of the demo partner in this role ("gig", "rider", "pending", "rejected").
    std::string token(const std::string &role) const {
        for (const auto &p : service->demoPartners())
            if (p["role"] == role) {
                const std::string link = p["link"];
                return link.substr(link.rfind('/') + 1);
            }
        return {};
    }

    httplib::Headers auth(const std::string &role) const {
        return {{"Authorization", "Bearer " + token(role)}};
    }

    Json get(const std::string &path, const std::string &role, int *status = nullptr) const {
        auto res = client()->Get(path, auth(role));
        if (status)
            *status = res ? res->status : -1;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }

    Json post(const std::string &path, const Json &body, const std::string &role,
              int *status = nullptr) const {
        auto res = client()->Post(path, auth(role), body.dump(), "application/json");
        if (status)
            *status = res ? res->status : -1;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }

    // An operator request as the operator page sends it.
    int operatorPost(const std::string &path, const Json &body = Json::object()) const {
        httplib::Client c("127.0.0.1", service->operatorPort());
        auto res = c.Post(path, body.dump(), "application/json");
        return res ? res->status : -1;
    }

    Json operatorState() const {
        httplib::Client c("127.0.0.1", service->operatorPort());
        auto res = c.Get("/operator/api/state");
        return res ? Json::parse(res->body) : Json();
    }

    QTemporaryDir dir;
    std::unique_ptr<Service> service;
};
