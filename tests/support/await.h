// Runs an asynchronous operation to its end inside a test, on a local event loop. A failure
// thrown by the operation is thrown again here, so QVERIFY_THROWS_EXCEPTION works on it.
#pragma once

#include <exception>
#include <optional>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

namespace testing {

namespace detail {
template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *error, bool *done) {
    try {
        *result = co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::exception_ptr *error, bool *done) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
} // namespace detail

inline void waitUntil(const bool &done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The loop sleeps until something happens (processEvents with a time limit never sleeps: it
    // would keep a processor busy for the whole wait); the tick wakes it to look at the limit.
    QTimer tick;
    tick.start(20);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!done)
        throw std::runtime_error("the operation did not finish in time");
}

template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 10000) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    detail::drive(std::move(task), &result, &error, &done);
    waitUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<> task, int timeoutMs = 10000) {
    std::exception_ptr error;
    bool done = false;
    detail::driveVoid(std::move(task), &error, &done);
    waitUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
}

} // namespace testing
