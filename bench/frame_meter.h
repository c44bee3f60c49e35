// Each frame's time as the scene graph makes it: from the window's animation step, where the
// frame begins on the UI thread (polish follows), to its swap on the render thread; and the
// moments the frames were swapped, whose gaps show a UI thread busy between frames.
#pragma once

#include <atomic>
#include <mutex>
#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <vector>

class FrameMeter : public QObject {
public:
    struct Frame {
        double startMs; // the animation step that began it
        double endMs;   // its swap
        double ms() const { return endMs - startMs; }
    };

    explicit FrameMeter(QQuickWindow &window) {
        m_clock.start();
        connect(
            &window, &QQuickWindow::afterAnimating, this, [this] { m_began = now(); }, Qt::DirectConnection);
        // A frame that only the render thread's animators make begins there, with no step of the
        // UI thread; one that the UI thread prepared is synchronised, and as the UI thread waits
        // for that, the step seen then is this frame's.
        connect(
            &window, &QQuickWindow::beforeFrameBegin, this, [this] { m_frameBegan = now(); },
            Qt::DirectConnection);
        connect(
            &window, &QQuickWindow::beforeSynchronizing, this, [this] { m_frameBegan = m_began.load(); },
            Qt::DirectConnection);
        connect(
            &window, &QQuickWindow::frameSwapped, this,
            [this] {
                const double end = now();
                std::lock_guard lock(m_mutex);
                ++m_swapped;
                if (m_recording)
                    m_frames.push_back({m_frameBegan, end});
            },
            Qt::DirectConnection);
    }

    void start() {
        std::lock_guard lock(m_mutex);
        m_frames.clear();
        m_recording = true;
    }
    std::vector<Frame> stop() {
        std::lock_guard lock(m_mutex);
        m_recording = false;
        return std::move(m_frames);
    }
    long long swapped() {
        std::lock_guard lock(m_mutex);
        return m_swapped;
    }

    double nowMs() const { return now(); }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    QElapsedTimer m_clock;
    std::atomic<double> m_began{0};
    double m_frameBegan = 0; // render thread only
    std::mutex m_mutex;
    std::vector<Frame> m_frames;
    bool m_recording = false;
    long long m_swapped = 0;
};
