/*
 * On each session change, compares each store's loaded scope with the session's and stops the
 * timers of those that differ, or both when signed out.
 */
#include "partner_guard.h"

#include "api/api.h"
#include "jobs.h"
#include "pod_queue.h"
#include "session.h"

PartnerGuard::PartnerGuard(Session &session, Jobs &jobs, PodQueue &queue, QObject *parent)
    : QObject(parent), m_session(session), m_jobs(jobs), m_queue(queue) {
    connect(&m_session, &Session::changed, this, &PartnerGuard::_check);
}

void PartnerGuard::_check() {
    const bool signedIn = m_session.me() && m_session.api().token();
    const QString scope = m_session.scope();
    if (!signedIn || m_jobs.scope() != scope)
        m_jobs.stop();
    // This ends only the timer; a pass already under way checks token and scope itself in
    // `sendAll`.
    if (!signedIn || m_queue.scope() != scope)
        m_queue.stopAuto();
}
