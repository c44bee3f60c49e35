#include "jobs.h"

QCoro::Task<> Jobs::load(QString scope) {
    m_scope = std::move(scope);
    m_loaded = false;
    Q_EMIT changed();
    co_return;
}
