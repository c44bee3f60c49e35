/*
 * Turns each session change into a screen: choose() works out screen and partner scope afresh and
 * signals only when one of them differs from what is shown.
 */
#include "delivery_app.h"

#include "api/api.h"
#include "data/session.h"
#include "i18n/i18n.h"
#include "ui/navigator.h"

DeliveryApp::DeliveryApp(AppContext context, QObject *parent) : QObject(parent), m_context(context) {
    connect(&m_context.session, &Session::changed, this, &DeliveryApp::choose);
    connect(&appLang(), &AppLang::changed, this, &DeliveryApp::titleChanged);
    choose();
}

DeliveryApp::Screen DeliveryApp::chooseScreen(const Session &session) {
    if (!session.ready())
        return Screen::Progress;
    if (!session.me() || !session.api().token())
        return Screen::Login;
    if (!session.active())
        return Screen::Pending;
    return Screen::Home;
}

// Home is 3 in the enum, so id "7" at business "b2" gives "3:7@b2", while Login gives just "1". A
// refreshed record with the same id and business keeps the key.
QString DeliveryApp::screenKey() const {
    const auto index = QString::number(int(m_screen));
    return m_screen == Screen::Home ? index + QLatin1Char(':') + m_homeScope : index;
}

QString DeliveryApp::title() const { return t(QStringLiteral("KALIVO Delivery")); }

void DeliveryApp::choose() {
    const Screen screen = chooseScreen(m_context.session);
    const QString scope = screen == Screen::Home ? m_context.session.scope() : QString();
    if (screen == m_screen && scope == m_homeScope)
        return;
    m_screen = screen;
    m_homeScope = scope;
    Q_EMIT screenChanged();
}
