// Keeps a partner's periodic work from outliving their sign-in. Whatever the way out — the Me
// tab, the pending screen, an automatic sign-out after a refused token — or another partner or
// business signing in, the jobs timers and the proof queue's automatic sending of the old scope
// stop the moment the session stops belonging to that scope. The next home shell loads the new
// scope and starts them again.
#pragma once

#include <QObject>

class Jobs;
class PodQueue;
class Session;

class PartnerGuard : public QObject {
    Q_OBJECT
public:
    PartnerGuard(Session &session, Jobs &jobs, PodQueue &queue, QObject *parent = nullptr);

private:
    void _check();

    Session &m_session;
    Jobs &m_jobs;
    PodQueue &m_queue;
};
