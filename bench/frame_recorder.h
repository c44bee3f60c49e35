// One scenario's frames at a time, printed as a JSON line: every frame's time, which frames were
// the first of a page, the longest the window's thread kept the picture still, and the processor
// time each kind of thread used meanwhile.
#pragma once

#include "frame_meter.h"
#include "gestures.h"
#include "thread_times.h"

#include <cstdio>
#include <functional>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <vector>

// Records the frames of one scenario at a time and prints them.
class Recorder {
public:
    explicit Recorder(QQuickWindow &window) : m_meter(window), m_window(window) {}

    // `body` acts; it calls page() just before an action that shows a new page, sheet or dialog.
    // In a `continuous` scenario the hand moves all the time (a drag), so the longest the window's
    // thread was kept from its event loop is the longest it kept the picture still: a beat every
    // few milliseconds measures it. (The longest time between two frames would also count the
    // moments the hand itself holds still.)
    void scenario(const char *name, const std::function<void()> &body, bool continuous = false) {
        m_pages.clear();
        gestures::spin(300); // what came before has drawn
        const ThreadTimes before = ThreadTimes::now();
        QElapsedTimer beatClock;
        double lastBeat = 0, gap = 0;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const double at = double(beatClock.nsecsElapsed()) / 1e6;
            gap = std::max(gap, at - lastBeat);
            lastBeat = at;
        });
        if (continuous) {
            beatClock.start();
            beat.start(4);
        }
        m_meter.start();
        body();
        gestures::spin(300);
        beat.stop();
        const auto frames = m_meter.stop();
        const ThreadTimes used = ThreadTimes::now() - before;
        QJsonArray times, firsts;
        size_t nextPage = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            times.append(frames[i].ms());
            // The first frame that began after the action is the page's first.
            while (nextPage < m_pages.size() && frames[i].startMs >= m_pages[nextPage]) {
                firsts.append(int(i));
                ++nextPage;
            }
        }
        const QJsonObject line{{QStringLiteral("scenario"), QString::fromUtf8(name)},
                               {QStringLiteral("frames"), times},
                               {QStringLiteral("firsts"), firsts},
                               {QStringLiteral("gap"), gap},
                               {QStringLiteral("cpu"), QJsonObject{{QStringLiteral("ui"), used.ui},
                                                                   {QStringLiteral("render"), used.render},
                                                                   {QStringLiteral("raster"), used.raster},
                                                                   {QStringLiteral("pool"), used.pool}}}};
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }

    void page() { m_pages.push_back(m_meter.nowMs()); }
    QQuickWindow &window() { return m_window; }

private:
    FrameMeter m_meter;
    QQuickWindow &m_window;
    std::vector<double> m_pages;
};
