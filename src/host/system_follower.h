// Follows the system while the host window lives: the title bar keeps to the system's app theme,
// and fonts installed or removed while the program runs are found. Windows is the system that
// needs it; elsewhere the window system does both and this does nothing.
#pragma once

#include <memory>

class QWindow;

class SystemFollower {
public:
    // Applies the title-bar rule at once, then follows changes until destroyed.
    explicit SystemFollower(QWindow &window);
    ~SystemFollower();
    SystemFollower(const SystemFollower &) = delete;
    SystemFollower &operator=(const SystemFollower &) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};
