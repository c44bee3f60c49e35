// The application root: hands the long-lived objects to the screens, follows the language, and
// chooses the first screen from the session on every change of it.
#pragma once

#include "app_context.h"
#include "link/velk_places.h"
#include "ui/navigator.h"

#include <QObject>
#include <qqmlregistration.h>

class Session;

class DeliveryApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application at start-up")
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY screenChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(Navigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(VelkPlaces *places READ places CONSTANT)
public:
    enum class Screen { Progress, Login, Pending, Home };
    Q_ENUM(Screen)

    explicit DeliveryApp(AppContext context, QObject *parent = nullptr);

    // The screen the session calls for, tested in this order: not restored yet, nobody signed
    // in, not approved by the store, working partner.
    static Screen chooseScreen(const Session &session);

    const AppContext &context() const { return m_context; }
    Navigator *navigator() const { return &m_context.navigator; }
    VelkPlaces *places() const { return &m_context.velkPlaces; }
    Screen screen() const { return m_screen; }
    // Changes whenever the shown screen must be built anew: another screen, or the home shell of
    // another partner scope.
    QString screenKey() const;
    QString title() const;

Q_SIGNALS:
    void screenChanged();
    void titleChanged();

private:
    void choose();

    AppContext m_context;
    Screen m_screen = Screen::Progress;
    QString m_homeScope;
};
