// The service of the frame benchmark: the tests' scripted server on a thread of its own, so that
// answering takes nothing from the application's UI thread. It serves a busy day (jobs, the job
// pages), the help topics and, when asked, placements in both strips with two pop-ups.
#pragma once

#include "busy_day.h"

#include <atomic>
#include <QString>
#include <QThread>

class FramesService : public QThread {
public:
    explicit FramesService(bool placements) : m_placements(placements) {}
    ~FramesService() override;

    // Starts the thread and waits until the server listens; its origin, or "" when it could not.
    QString begin();
    // What the next jobs reply holds.
    void setChange(busy_day::Change change) { m_change = int(change); }

protected:
    void run() override;

private:
    const bool m_placements;
    std::atomic<int> m_change{int(busy_day::Change::None)};
    std::atomic<int> m_port{-1};
};
