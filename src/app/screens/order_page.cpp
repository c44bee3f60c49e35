#include "order_page.h"

#include "api/api.h"
#include "copy_offer.h"
#include "core/detach.h"
#include "data/jobs.h"
#include "data/money.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "platform/platform.h"

#include <cmath>
#include <QRegularExpression>
#include <QUrl>

// A record passed in is shown at once, before any fetch; without one the page has no content until
// _load succeeds.
OrderPage::OrderPage(DeliveryApp &app, qint64 id, QString kind, const char *key, std::optional<Json> record,
                     QObject *parent)
    : QObject(parent), m_app(&app), m_id(id), m_kind(std::move(kind)), m_key(key),
      m_record(std::move(record)) {
    connect(&appLang(), &AppLang::changed, this, &OrderPage::changed);
    // The page learns its request when it is pushed with this controller, so it can close itself.
    connect(&app.context().navigator, &Navigator::openRequested, this,
            [this](int request, Navigator::Kind kind, const QString &, QObject *controller) {
                // The signal reports every opening, so the controller must match. The kind is
                // tested too, because a dialog opened with this controller would otherwise replace
                // the page's request and closePage would close the wrong thing.
                if (controller == this && kind == Navigator::Kind::Page)
                    setRequest(request);
            });
}

void OrderPage::setRequest(int request) {
    if (request == m_request)
        return;
    m_request = request;
    Q_EMIT requestChanged();
}

// Kind "run", id 42 and tail "/otp" give "/api/v1/delivery/run/42/otp".
QString OrderPage::path(const QString &tail) const {
    return QStringLiteral("/api/v1/delivery/") + m_kind + QLatin1Char('/') + QString::number(m_id) + tail;
}

// Uses m_app without a test, so callers must check it first, as notify, closePage and _sendCode
// do.
Navigator &OrderPage::navigator() const {
    return m_app->context().navigator;
}

// Emits changed as well, so that properties bound to that signal are read again when the busy
// state turns.
void OrderPage::setBusy(bool on) {
    if (on == m_busy)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
    Q_EMIT changed();
}

void OrderPage::notify(const QString &text) const {
    if (m_app)
        navigator().notify(text);
}

// Does nothing until openRequested has supplied a positive request number.
void OrderPage::closePage() {
    if (m_app && m_request > 0)
        navigator().close(m_request);
}

void OrderPage::followStore() {
    m_storeState = storeState();
    connect(&m_app->context().jobs, &Jobs::changed, this, [this] {
        const QString now = storeState();
        if (now == m_storeState)
            return;
        m_storeState = now;
        if (!m_leaving)
            startDetached(_load(), "fetching an order that moved on");
    });
}

// An error shows only when there is no record to show instead. m_error is kept untranslated and
// goes through t here, so a change of language reaches it.
QString OrderPage::errorText() const {
    return m_record || m_error.isEmpty() ? QString() : t(m_error);
}

QString OrderPage::address() const {
    return m_record ? _address(*m_record) : QString();
}

QString OrderPage::phone() const {
    return m_record ? text(*m_record, "phone").trimmed() : QString();
}

bool OrderPage::showCall() const {
    return m_record && !text(*m_record, "phone").isEmpty();
}

bool OrderPage::showMap() const {
    return m_record && !text(*m_record, "map").isEmpty();
}

QString OrderPage::callText() const {
    return t(QStringLiteral("Call"));
}

QString OrderPage::mapText() const {
    return t(QStringLiteral("Map"));
}

// Entries that are not objects are skipped, so there can be fewer rows than array elements.
QVariantList OrderPage::items() const {
    QVariantList rows;
    const Json *items = m_record ? member(*m_record, "items") : nullptr;
    if (!items || !items->is_array())
        return rows;
    for (const Json &item : *items) {
        if (!item.is_object())
            continue;
        rows << QVariantMap{{QStringLiteral("name"), text(item, "name")},
                            {QStringLiteral("reason"), text(item, "reason")},
                            {QStringLiteral("qty"), QString(QStringLiteral("× ") + _qty(item))}};
    }
    return rows;
}

QString OrderPage::_qty(const Json &item) {
    double qty = toD(item, "qty");
    if (!std::isfinite(qty))
        qty = 0;
    // Whole numbers print without decimals. The bound keeps the value well inside the range of
    // qint64, where the conversion is defined.
    if (qty == std::trunc(qty) && std::abs(qty) < 1e15)
        return QString::number(qint64(qty));
    // Three decimals always leave a point in the text, so stripping zeros cannot eat into the
    // whole part; the point must go after the zeros. 1.5 goes "1.500", "1.5"; 9.9999 goes
    // "10.000", "10.", "10".
    QString shown = QString::number(qty, 'f', 3);
    static const QRegularExpression zeros(QStringLiteral("0+$"));
    static const QRegularExpression point(QStringLiteral("\\.$"));
    shown.remove(zeros);
    shown.remove(point);
    // A tiny negative such as -0.0001 rounds to "-0.000" and is stripped to "-0", which is shown
    // as a plain zero.
    return shown == QLatin1String("-0") ? QStringLiteral("0") : shown;
}

// Empty parts are left out together with their comma: without a city, "12 Hill Road" and "560001"
// give "12 Hill Road, 560001".
QString OrderPage::_address(const Json &record) {
    QStringList parts;
    for (const char *name : {"address", "city", "pincode"}) {
        const QString part = text(record, name);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QVariantMap OrderPage::_codeCard(const Json &code, qsizetype place) {
    const QString kind = text(code, "kind");
    QString icon, title;
    if (kind == QLatin1String("pickup")) {
        icon = QStringLiteral("parcel");
        title = t(QStringLiteral("Pickup code — give it to the store when you take the goods"));
    } else if (kind == QLatin1String("cash")) {
        icon = QStringLiteral("cash");
        title = t(QStringLiteral("Cash hand-back code — give it when you hand over the cash"));
    } else {
        // Every kind other than "pickup" and "cash" is shown as a goods return.
        icon = QStringLiteral("return");
        title = t(QStringLiteral("Goods return code — give it when you hand back the goods"));
    }
    return {{QStringLiteral("key"), rowKey(QStringLiteral("code-"), code, place)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("code"), text(code, "code")}};
}

void OrderPage::load() {
    startDetached(_load(true), "fetching an order page");
}

void OrderPage::sendCode() {
    if (!m_busy)
        startDetached(_sendCode(), "sending the customer's code");
}

void OrderPage::call() {
    if (!m_app || !showCall())
        return;
    const QString phone = text(*m_record, "phone");
    if (!m_app->context().platform.urls->open(QUrl(QStringLiteral("tel:") + phone), LinkUse::Call))
        _offerCopy(t(QStringLiteral("Nothing on this computer can make the call")), phone);
}

// The service's map link, in the browser (a web address only).
void OrderPage::openMap() {
    if (!m_app || !showMap())
        return;
    const QString map = text(*m_record, "map");
    if (!m_app->context().platform.urls->open(QUrl(map.trimmed()), LinkUse::Page))
        _offerCopy(t(QStringLiteral("Nothing on this computer can open the map")), map);
}

void OrderPage::_offerCopy(const QString &why, const QString &value) {
    const AppContext &c = m_app->context();
    startDetached(offerToCopy(c.navigator, *c.platform.clipboard, why, t(QStringLiteral("Copy")), value),
                  "a link to copy");
}

// The record's own count wins; without one the rows are counted, so three items give the title
// followed by " (3)".
QString OrderPage::itemsHeading(const QString &title) const {
    const QString count = m_record ? text(*m_record, "count") : QString();
    return title + QStringLiteral(" (") + (count.isEmpty() ? QString::number(items().size()) : count) +
           QLatin1Char(')');
}

QCoro::Task<> OrderPage::_load(bool asked) {
    if (!m_app)
        co_return;
    const QPointer<OrderPage> self(this);
    Api &api = m_app->context().api;
    Navigator &notices = navigator();
    if (m_loads++ == 0)
        Q_EMIT loadingChanged();
    std::optional<Json> fresh;
    std::optional<QString> refusal;
    try {
        const Json reply = co_await api.get(path());
        if (const Json *record = member(reply, m_key); record && record->is_object())
            fresh = *record;
    } catch (const ApiException &refused) {
        refusal = refused.message;
    } catch (const std::exception &) {
        // No answer: the page keeps what it shows.
    }
    if (!self)
        co_return;
    if (--m_loads == 0)
        Q_EMIT loadingChanged();
    if (asked && !fresh && (!refusal || m_record))
        notices.notify(refusal ? t(*refusal) : t(Session::unreachable()));
    if (fresh) {
        m_record = std::move(fresh);
        m_error.clear();
    } else if (refusal) {
        m_error = *refusal;
    } else {
        co_return;
    }
    Q_EMIT changed();
}

QCoro::Task<> OrderPage::_sendCode() {
    if (!m_app || m_busy)
        co_return;
    const QPointer<OrderPage> self(this);
    // Taken before the wait, so the outcome can still be announced through notices if the page is
    // closed while the request runs.
    Navigator &notices = navigator();
    Api &api = m_app->context().api;
    setBusy(true);
    QString notice;
    bool sent = false;
    Json body = Json::object();
    try {
        const Json reply = co_await api.postJson(path(QStringLiteral("/otp")), std::move(body));
        // Both texts mean that the code exists; the flag tells whether the SMS went out.
        notice =
            flag(reply, "sms")
                ? t(QStringLiteral("Code sent to the customer’s phone. Ask them for it."))
                : t(QStringLiteral(
                      "Code made — if the SMS does not come, the store can tell the customer the code."));
        sent = true;
    } catch (const ApiException &refused) {
        notice = t(refused.message);
    } catch (const std::exception &) {
        notice = t(QStringLiteral("No signal — move to where there is signal to send the code."));
    }
    notices.notify(notice);
    // The page stays busy through the reload, so sendCode starts nothing until the fetch is over.
    // The reload is another wait, hence the second test of self before the flag is cleared.
    if (sent && self)
        co_await _load();
    if (self)
        setBusy(false);
}
