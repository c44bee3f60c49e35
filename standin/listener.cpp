// Starting and stopping one listening port.
#include "listener.h"

#include <iostream>

// Runs one HTTP or HTTPS server on a thread of its own and lets it be started again after a stop.
// start() builds a fresh server, has the setup callback fill it, binds it on the calling thread so
// that failure can be returned, and only then serves. A non-null m_server is what marks the
// listener as running.
Listener::Listener(std::string name, std::string host, int port, Setup setup, std::string certFile,
                   std::string keyFile)
    : m_name(std::move(name)), m_host(std::move(host)), m_port(port), m_setup(std::move(setup)),
      m_certFile(std::move(certFile)), m_keyFile(std::move(keyFile)) {}

Listener::~Listener() {
    stop();
}

bool Listener::start() {
    if (m_server)
        return true;
    std::unique_ptr<httplib::Server> server;
    if (tls())
        server = std::make_unique<httplib::SSLServer>(m_certFile.c_str(), m_keyFile.c_str());
    else
        server = std::make_unique<httplib::Server>();
    if (!server->is_valid()) {
        std::cerr << "standin: cannot load the certificate " << m_certFile << " and key " << m_keyFile
                  << "\n";
        return false;
    }
    // Stalled requests hold a thread each; keep enough for the others.
    server->new_task_queue = [] { return new httplib::ThreadPool(24); };
    server->set_keep_alive_timeout(2);
    server->set_payload_max_length(25 * 1024 * 1024);
    // Cleared before the new server can take requests; left set from the last stop, it would make
    // stalled requests give up at once.
    m_stopping = false;
    m_setup(*server, *this);
    if (m_port == 0) {
        const int chosen = server->bind_to_any_port(m_host);
        if (chosen <= 0)
            return false;
        m_port = chosen;
    } else if (!server->bind_to_port(m_host, m_port)) {
        std::cerr << "standin: cannot listen on " << m_host << ":" << m_port << " (" << m_name << ")\n";
        return false;
    }
    // Handed over only after binding, so a failed start leaves running() false.
    m_server = std::move(server);
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that is already listening; wait for that before returning.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Listener::stop() {
    if (!m_server)
        return;
    // Raised before the join, which waits for handlers still at work.
    m_stopping = true;
    m_server->stop();
    // The thread uses the server through a raw pointer, so it must end before the server is
    // destroyed.
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}
