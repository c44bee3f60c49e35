#include "attention.h"

#include "api/api.h"
#include "core/log.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "i18n/i18n.h"
#include "platform/desktop_notifier.h"
#include "platform/prefs.h"
#include "platform/window_attention.h"

namespace {

bool signedIn(const Session &session) {
    return session.me() && session.api().token();
}

} // namespace

const QString &Attention::settingKey() {
    static const QString key = QStringLiteral("delivery.notifications");
    return key;
}

QString Attention::tagOf(Kind kind) {
    switch (kind) {
    case Kind::NewJobs:
        return QStringLiteral("new-jobs");
    case Kind::Refused:
        return QStringLiteral("refused");
    case Kind::SignedOut:
        return QStringLiteral("signed-out");
    }
    return {};
}

Attention::Attention(Session &session, PodQueue &queue, Prefs &prefs, WindowAttention &window,
                     DesktopNotifier &notifier, QObject *parent)
    : QObject(parent), m_session(session), m_prefs(prefs), m_window(window), m_notifier(notifier),
      m_signedIn(signedIn(session)) {
    connect(&queue, &PodQueue::refused, this, &Attention::_refused);
    connect(&session, &Session::changed, this, &Attention::_sessionChanged);
    connect(&window, &WindowAttention::activeChanged, this, &Attention::_activeChanged);
    m_notifier.onActivated([this](const QString &tag) { _activated(tag); });
}

Attention::~Attention() {
    m_notifier.onActivated({});
}

bool Attention::notificationsOn() const {
    if (!m_notificationsOn) {
        m_notificationsOn = true;
        try {
            m_notificationsOn = m_prefs.getInt(settingKey()).value_or(1) != 0;
        } catch (const PrefsError &) {
        }
    }
    return *m_notificationsOn;
}

void Attention::setNotificationsOn(bool on) {
    if (on == notificationsOn())
        return;
    m_notificationsOn = on;
    try {
        m_prefs.setInt(settingKey(), on ? 1 : 0);
    } catch (const PrefsError &e) {
        qCInfo(lcUi) << "the notifications choice is kept for this run only:" << e.what();
    }
    if (!on)
        _withdraw({Kind::NewJobs, Kind::Refused, Kind::SignedOut});
    Q_EMIT notificationsOnChanged();
}

void Attention::newJobs(const QString &text) {
    _call(Kind::NewJobs, text, QString(), t(QStringLiteral("See")));
}

void Attention::_refused() {
    _call(Kind::Refused, t(QStringLiteral("The store refused a delivery — open it on the Jobs tab.")),
          QString(), t(QStringLiteral("See")));
}

void Attention::_sessionChanged() {
    const bool now = signedIn(m_session);
    if (now == m_signedIn)
        return;
    m_signedIn = now;
    if (now) {
        _withdraw({Kind::SignedOut});
        return;
    }
    // The jobs and refusals of the partner who has gone lead nowhere now.
    _withdraw({Kind::NewJobs, Kind::Refused});
    _call(Kind::SignedOut, t(QStringLiteral("You have been signed out.")),
          t(QStringLiteral("To sign in again you need your delivery link from the store.")),
          t(QStringLiteral("Sign in")));
}

void Attention::_call(Kind kind, const QString &title, const QString &text, const QString &action) {
    // The partner is in the window: its own notice is enough.
    if (m_window.isActive())
        return;
    m_window.alert();
    if (notificationsOn())
        m_notifier.show(tagOf(kind), {t(QStringLiteral("KALIVO Delivery")), title, text, action});
}

void Attention::_activated(const QString &tag) {
    // The others go once the window is active again.
    m_window.bringForward();
    if (tag == tagOf(Kind::NewJobs) || tag == tagOf(Kind::Refused))
        Q_EMIT jobsTabAsked();
}

void Attention::_activeChanged(bool active) {
    if (active)
        _withdraw({Kind::NewJobs, Kind::Refused, Kind::SignedOut});
}

void Attention::_withdraw(std::initializer_list<Kind> kinds) {
    for (const Kind kind : kinds)
        m_notifier.withdraw(tagOf(kind));
}
