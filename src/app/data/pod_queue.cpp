#include "pod_queue.h"

QCoro::Task<> PodQueue::load(QString scope) {
    m_scope = std::move(scope);
    Q_EMIT changed();
    co_return;
}
