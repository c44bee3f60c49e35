// The engine of the window: the QML engine and the application library with its entry point.
#pragma once

#include "project.h"

#include <QLibrary>

#include <memory>

class QQmlEngine;
class QQuickWindow;

class ViewController {
public:
    // Makes the engine and loads the application library; engine() is null when either fails.
    ViewController(QQuickWindow &window, const Project &project);
    ~ViewController();

    QQmlEngine *engine() const { return m_entry ? m_engine.get() : nullptr; }

    // Hands the window to the application. False when its start could not begin.
    bool run();

private:
    QQuickWindow &m_window;
    const Project &m_project;
    std::unique_ptr<QQmlEngine> m_engine;
    QLibrary m_library;
    void *m_entry = nullptr;
};
