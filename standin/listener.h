// One listening port of the stand-in (HTTPS, plain HTTP or the operator's), served on its own
// thread. It can be stopped and started again on the same port, which is how "no signal" works.
#pragma once

#include <atomic>
#include <functional>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

class Listener {
public:
    // Registers the routes and handlers on a fresh server each time the listener starts.
    using Setup = std::function<void(httplib::Server &, Listener &)>;

    Listener(std::string name, std::string host, int port, Setup setup, std::string certFile = {},
             std::string keyFile = {});
    ~Listener();

    // Binds (port 0 picks a free port, kept for later starts) and serves; false when the port
    // cannot be bound or the certificate cannot be loaded.
    bool start();
    void stop();

    const std::string &name() const { return m_name; }
    int port() const { return m_port; }
    bool running() const { return m_server != nullptr; }
    bool tls() const { return !m_certFile.empty(); }
    // Set while the listener is going down: stalled requests give up at once.
    bool stopping() const { return m_stopping.load(); }

private:
    std::string m_name, m_host;
    int m_port;
    Setup m_setup;
    std::string m_certFile, m_keyFile;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};
