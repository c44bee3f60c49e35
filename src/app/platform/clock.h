// The time and the repeating timers of the application, replaceable so that tests control both.
#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// A running repeating timer; destroying it cancels it.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime nowUtc() const = 0;
    // Microseconds since 1970-01-01 00:00 UTC.
    virtual qint64 microsSinceEpoch() const = 0;
    // Calls `tick` every `interval`, the first time one full interval from now.
    virtual std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                                   std::function<void()> tick) = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime nowUtc() const override;
    qint64 microsSinceEpoch() const override;
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                           std::function<void()> tick) override;
};
