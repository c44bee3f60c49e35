// The stand-in service as a separate process for end-to-end tests: started on free ports with a
// fresh data folder, waited for until it answers, and stopped when the test is done.
#pragma once

#include "core/json.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class StandinProcess {
public:
    enum class Tls { Off, On };

    StandinProcess() = default;
    ~StandinProcess();
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    // Starts and waits until the service answers (at most 15 seconds). With TLS the development
    // certificates are made first, in the data folder. False, with the reason in error(), when
    // it does not come up.
    bool start(Tls tls = Tls::Off);
    void stop();
    const QString &error() const { return m_error; }

    // Plain-HTTP origin of the partner-facing service, e.g. "http://127.0.0.1:41234".
    QString origin() const;
    QString httpsOrigin() const;
    QString operatorOrigin() const;
    // The development CA that signs the HTTPS certificate (with Tls::On).
    QString caFile() const;
    // The delivery link of a demo partner: "gig", "rider", "pending" or "rejected".
    QString demoLink(const QString &role);

    // Blocking helpers for the test's set-up: a GET, or a POST of JSON to the operator's port.
    static Json getJson(const QString &url, int *status = nullptr);
    int operatorPost(const QString &path, const Json &body = Json::object());
    // A web page's form sent with its button (no fields), as the browser does; the status.
    static int submitForm(const QString &url);
    // What the operator's page shows: partners, jobs by state (with the customer's code),
    // pickups, codes, text messages and proofs.
    Json state();
    // The id of the demo partner in this role; 0 when there is none.
    qint64 partnerId(const QString &role);

private:
    bool _fail(const QString &why);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_error;
    int m_https = -1, m_http = -1, m_operator = -1;
};
