// What every screen's controller shares: the application it shows (its `app`, set by the view or
// given at construction), the objects of that application it follows, and computing everything
// it shows again when the application or the language changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>

class DeliveryApp;
struct AppContext;

class ScreenController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DeliveryApp *app READ app WRITE setApp NOTIFY appChanged)
public:
    DeliveryApp *app() const { return m_app; }
    void setApp(DeliveryApp *app);

Q_SIGNALS:
    void appChanged();

protected:
    explicit ScreenController(QObject *parent = nullptr);

    // Connects to the objects of a newly set application that the screen follows. Everything
    // connected from the previous application's objects to this controller is dropped first.
    virtual void follow(const AppContext &) {}
    // Everything the screen shows may have changed: another application, or another language.
    virtual void refresh() = 0;

private:
    QPointer<DeliveryApp> m_app;
};
