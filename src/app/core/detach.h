// Work that is started and not awaited: the one way to do it.
#pragma once

#include "log.h"

#include <QCoroTask>

#include <exception>

namespace detail {
template <typename T> QCoro::Task<> runDetached(QCoro::Task<T> task, const char *what) {
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcData) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcData) << what << "failed";
    }
}
} // namespace detail

// Starts `task` without waiting for it. The coroutine runs to its end on its own (a task that
// nobody holds frees itself when done); a failure that escapes it is logged with `what`, never
// passed on, so background work cannot end the process.
template <typename T> void startDetached(QCoro::Task<T> &&task, const char *what) {
    detail::runDetached(std::move(task), what);
}
