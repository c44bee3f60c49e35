#include "pending_screen.h"

#include "core/detach.h"
#include "data/money.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "platform/platform.h"

#include <QUrl>

namespace {

Json depositOf(const Session &session) {
    return session.deposit().value_or(Json::object());
}

QVariantMap step(const QString &text, bool done) {
    return {{QStringLiteral("text"), text}, {QStringLiteral("done"), done}};
}

} // namespace

PendingScreen::PendingScreen(QObject *parent) : QObject(parent) {
    connect(&appLang(), &AppLang::changed, this, &PendingScreen::changed);
}

PendingScreen::PendingScreen(DeliveryApp &app, QObject *parent) : PendingScreen(parent) {
    setApp(&app);
}

void PendingScreen::setApp(DeliveryApp *app) {
    if (app == m_app)
        return;
    if (m_app)
        disconnect(&m_app->context().session, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(&m_app->context().session, &Session::changed, this, &PendingScreen::changed);
    Q_EMIT appChanged();
    Q_EMIT changed();
}

bool PendingScreen::settled() const {
    if (!m_app)
        return false;
    const QString status = text(depositOf(m_app->context().session), "status");
    return status == QLatin1String("paid") || status == QLatin1String("waived");
}

bool PendingScreen::rejected() const {
    if (!m_app || !m_app->context().session.me())
        return false;
    const Json *status = member(*m_app->context().session.me(), "status");
    return status && status->is_string() && status->get_ref<const std::string &>() == "rejected";
}

QString PendingScreen::title() const {
    return t(QStringLiteral("KALIVO Delivery"));
}

QString PendingScreen::greeting() const {
    const QString name = m_app ? m_app->context().session.name() : QString();
    return t(QStringLiteral("Namaste")) + QStringLiteral(", ") + name;
}

QString PendingScreen::status() const {
    if (rejected())
        return t(
            QStringLiteral("The store could not approve your application. Call the store to know more."));
    return t(QStringLiteral("Your delivery partner account is waiting for the store’s approval."));
}

QVariantList PendingScreen::steps() const {
    if (!m_app || rejected())
        return {};
    const Json deposit = depositOf(m_app->context().session);
    const QString depositStep = settled() ? t(QStringLiteral("Security deposit received"))
                                      : t(QStringLiteral("Pay the refundable security deposit")) +
                                            QLatin1Char(' ') + money(toD(deposit, "amount"));
    return {step(t(QStringLiteral("Joined, with your ID and address proof")), true), step(depositStep, settled()),
            step(t(QStringLiteral("The store checks and approves you — then jobs open here")), false)};
}

QString PendingScreen::depositLink() const {
    if (!m_app)
        return QString();
    const Json deposit = depositOf(m_app->context().session);
    const Json *link = member(deposit, "link");
    return link ? textForm(*link).value_or(QString()) : QString();
}

bool PendingScreen::showPay() const {
    return !settled() && !rejected() && !depositLink().isEmpty();
}

QString PendingScreen::payText() const {
    return t(QStringLiteral("Pay the deposit"));
}
QString PendingScreen::checkText() const {
    return t(QStringLiteral("Check again"));
}
QString PendingScreen::signOutText() const {
    return t(QStringLiteral("Sign out"));
}

void PendingScreen::setChecking(bool checking) {
    if (checking == m_checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

void PendingScreen::check() {
    if (!m_checking)
        startDetached(_check(), "approval check");
}

QCoro::Task<> PendingScreen::_check() {
    if (!m_app || m_checking)
        co_return;
    const QPointer<PendingScreen> self(this);
    setChecking(true);
    co_await m_app->context().session.refreshMe();
    if (!self)
        co_return;
    setChecking(false);
}

void PendingScreen::pay() {
    if (showPay())
        m_app->context().platform.urls->open(QUrl(depositLink()));
}

void PendingScreen::signOut() {
    if (m_app)
        startDetached(m_app->context().session.signOut(), "sign-out");
}
