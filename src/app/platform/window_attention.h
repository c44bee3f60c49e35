// The application's window as far as reaching the partner goes: whether the partner is working in
// it, its taskbar entry asking for attention, and bringing it forward again.
#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

class WindowAttention : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window has the keyboard: the partner is working in it.
    virtual bool isActive() const = 0;
    // The taskbar entry asks for attention (a flashing button on Windows, the window manager's
    // urgency on X11) until the window is active again. Nothing while it is active.
    virtual void alert() = 0;
    // Shows the window again if it was minimised or hidden, raises it and gives it the keyboard.
    virtual void bringForward() = 0;

Q_SIGNALS:
    void activeChanged(bool active);
};

// The toolkit's window. Without a window (tools that build the application without showing it)
// it counts as active, so nothing is ever asked for.
class ToolkitWindowAttention final : public WindowAttention {
    Q_OBJECT
public:
    explicit ToolkitWindowAttention(QWindow *window, QObject *parent = nullptr);

    bool isActive() const override;
    void alert() override;
    void bringForward() override;

private:
    QPointer<QWindow> m_window;
};
