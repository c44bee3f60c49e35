// One scenario's frames at a time, printed as a JSON line: every frame's time, which frames were
// the first of a page, and the longest wait between two frames.
#pragma once

#include "frame_meter.h"
#include "gestures.h"

#include <cstdio>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

// Records the frames of one scenario at a time and prints them.
class Recorder {
public:
    explicit Recorder(QQuickWindow &window) : m_meter(window), m_window(window) {}

    // `body` acts; it calls page() just before an action that shows a new page, sheet or dialog.
    // In a `continuous` scenario something moves all the time (a drag), so the longest wait
    // between two frames is the longest the UI thread kept the picture still.
    void scenario(const char *name, const std::function<void()> &body, bool continuous = false) {
        m_pages.clear();
        gestures::spin(300); // what came before has drawn
        m_meter.start();
        body();
        gestures::spin(300);
        const auto frames = m_meter.stop();
        QJsonArray times, firsts;
        double gap = 0;
        size_t nextPage = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            times.append(frames[i].ms());
            if (continuous && i > 0)
                gap = std::max(gap, frames[i].endMs - frames[i - 1].endMs);
            // The first frame that began after the action is the page's first.
            while (nextPage < m_pages.size() && frames[i].startMs >= m_pages[nextPage]) {
                firsts.append(int(i));
                ++nextPage;
            }
        }
        const QJsonObject line{{QStringLiteral("scenario"), QString::fromUtf8(name)},
                               {QStringLiteral("frames"), times},
                               {QStringLiteral("firsts"), firsts},
                               {QStringLiteral("gap"), gap}};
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
