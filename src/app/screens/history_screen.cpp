#include "history_screen.h"

#include "api/api.h"
#include "core/detach.h"
#include "data/money.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"

namespace {

const QString historyPath = QStringLiteral("/api/v1/delivery/history");

// The facts of one delivery that are there, joined by " · ": when, where, and the proof marks.
QString factsOf(const Json &delivery) {
    QStringList parts;
    // If either the day or the time comes out empty, trimmed() removes the blank left between
    // them.
    if (const Json *at = member(delivery, "delivered_at"))
        parts << QString(dm(*at) + QLatin1Char(' ') + hm(*at)).trimmed();
    parts << text(delivery, "area");
    if (flag(delivery, "photo"))
        parts << QStringLiteral("📷");
    if (flag(delivery, "gps"))
        parts << QStringLiteral("📍");
    // Blank parts go before joining, so no separator is left dangling: an empty area with both
    // marks gives "📷 · 📍".
    parts.removeIf([](const QString &part) { return part.trimmed().isEmpty(); });
    return parts.join(QStringLiteral(" · "));
}

} // namespace

HistoryScreen::HistoryScreen(QObject *parent) : ScreenController(parent) {}

HistoryScreen::HistoryScreen(DeliveryApp &app, QObject *parent) : HistoryScreen(parent) {
    setApp(&app);
}

void HistoryScreen::refresh() {
    Q_EMIT changed();
}

QString HistoryScreen::title() const {
    return t(QStringLiteral("My deliveries"));
}

QString HistoryScreen::emptyText() const {
    return m_deliveries && m_deliveries->isEmpty() ? t(QStringLiteral("No deliveries yet.")) : QString();
}

QVariantList HistoryScreen::rows() const {
    QVariantList rows;
    if (!m_deliveries)
        return rows;
    for (const Json &delivery : *m_deliveries) {
        rows << QVariantMap{
            {QStringLiteral("key"), text(delivery, "order_no")},
            {QStringLiteral("title"),
             QString(text(delivery, "order_no") + QStringLiteral(" · ") + text(delivery, "name"))},
            {QStringLiteral("facts"), factsOf(delivery)},
            {QStringLiteral("amount"), money(toD(delivery, "total"))}};
    }
    return rows;
}

void HistoryScreen::load() {
    if (!m_loading)
        startDetached(_load(), "history fetch");
}

QString HistoryScreen::errorText() const {
    return m_deliveries ? QString() : t(m_error);
}

QCoro::Task<> HistoryScreen::_load() {
    if (!app() || m_loading)
        co_return;
    const QPointer<HistoryScreen> self(this);
    m_loading = true;
    Q_EMIT loadingChanged();
    std::optional<Json> reply;
    QString error;
    try {
        reply = co_await app()->context().api.get(historyPath);
    } catch (const ApiException &refused) {
        error = refused.message;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    m_loading = false;
    Q_EMIT loadingChanged();
    const Json *deliveries = reply ? member(*reply, "deliveries") : nullptr;
    if (deliveries && deliveries->is_array()) {
        QList<Json> list;
        for (const Json &entry : *deliveries)
            list << (entry.is_object() ? entry : Json::object());
        m_deliveries = std::move(list);
        m_error.clear();
    } else {
        // A reply without a list of deliveries is as good as no answer.
        m_error = error.isEmpty() ? Session::unreachable() : error;
    }
    Q_EMIT changed();
}
