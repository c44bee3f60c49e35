/*
 * Binds a screen to its application: a new application drops the old connections, makes new ones
 * through follow() and recomputes, while a new language just recomputes.
 */
#include "screen_controller.h"

#include "data/jobs.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "link/velk_registry.h"
#include "link/velk_signals.h"
#include "link/velk_update.h"
#include "platform/platform.h"
#include "ui/navigator.h"

ScreenController::ScreenController(QObject *parent) : QObject(parent) {
    connect(&appLang(), &AppLang::changed, this, [this] { refresh(); });
}

void ScreenController::setApp(DeliveryApp *app) {
    if (app == m_app)
        return;
    if (m_app) {
        const AppContext &c = m_app->context();
        // Each object that an override of follow() connects to must be in this list, or its
        // signals would keep arriving from the previous application.
        for (QObject *source : std::initializer_list<QObject *>{
                 &c.session, &c.jobs, &c.queue, &c.navigator, c.platform.lifecycle.get(), &c.velk.velkSignInLink,
                 &c.velk.velkOpenTab, &c.velkRegistry, &c.velkUpdater})
            disconnect(source, nullptr, this, nullptr);
    }
    m_app = app;
    if (m_app)
        follow(m_app->context());
    Q_EMIT appChanged();
    refresh();
}
