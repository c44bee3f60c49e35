// The single top-level window of the program: made hidden, shown when the application has put
// its first frame into it, closing it ends the process.
#pragma once

#include "project.h"

#include <memory>
#include <QMargins>
#include <QRect>

class QQuickWindow;
class SystemFollower;
class ViewController;

class HostWindow {
public:
    explicit HostWindow(Project project);
    ~HostWindow();

    // Makes the window with its whole frame on `origin` and `size` (logical units; the platform
    // scales them to the monitor) and its engine, and starts the application in it. False when
    // the window or the engine cannot be made.
    bool create(const QString &title, QPoint origin, QSize size);

    QQuickWindow *window() const { return m_window.get(); }

private:
    bool onCreate();
    void place();
    void showAtFirstFrame();
    void placeAgainOnceFramed();

    Project m_project;
    QRect m_frame;         // where the whole window goes
    QMargins m_placedWith; // the frame margins the window was placed with
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<ViewController> m_controller;
    std::unique_ptr<SystemFollower> m_follower;
};
