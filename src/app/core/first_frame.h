// The window's first frame as a mark of start-up: the network's first requests wait for it.
//
// Setting up the HTTP client for a run's first request (its thread, the TLS library, the
// connection) takes some 20-30 ms of processor time, and on a machine of two cores that time is
// taken from the threads making the first frame, which needs nothing from the network: it shows
// what the device holds. So the requests of a start (the partner's check, the placements, the
// first refresh of the work) go out once the window shows that frame.
#pragma once

#include <chrono>
#include <functional>
#include <QCoroTask>
#include <QObject>

class QQuickWindow;

// Calls `then` once, on `context`'s thread, after `window` has swapped its first frame (the swap
// itself may happen on the render thread). Nothing when `context` is gone by then.
void afterFirstFrame(QQuickWindow *window, QObject *context, std::function<void()> then);

// Open unless held: requests then go out at once.
class RequestGate : public QObject {
    Q_OBJECT
public:
    static RequestGate &instance();

    // Holds requests until `window` has swapped its first frame, or until `longest` has passed
    // (a window that is not shown, or shown minimised, draws no frame).
    void holdUntilFirstFrame(QQuickWindow *window, std::chrono::milliseconds longest);
    bool isOpen() const { return m_open; }
    void open();

Q_SIGNALS:
    void opened();

private:
    bool m_open = true;
};

// Resumes once requests may go out: at once unless the gate is held.
QCoro::Task<> requestsMayStart();
