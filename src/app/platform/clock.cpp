/*
 * Supplies the current time from the system clock and repeating callbacks from Qt timers; a
 * repetition lasts as long as the object that repeat() returns.
 */
#include "clock.h"

#include <QTimer>

namespace {

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
        m_timer.setTimerType(Qt::CoarseTimer);
        // The timer is also the connection's context object, so destroying it ends the connection
        // and the callback with it.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
        m_timer.start(interval);
    }

private:
    QTimer m_timer;
};

} // namespace

QDateTime SystemClock::nowUtc() const { return QDateTime::currentDateTimeUtc(); }

qint64 SystemClock::microsSinceEpoch() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<RepeatingTimer> SystemClock::repeat(std::chrono::milliseconds interval,
                                                    std::function<void()> tick) {
    return std::make_unique<QtRepeatingTimer>(interval, std::move(tick));
}
