#include "money_screen.h"

#include "api/api.h"
#include "core/detach.h"
#include "data/jobs.h"
#include "data/money.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "platform/platform.h"

#include <QUrl>

namespace {

const QString moneyPath = QStringLiteral("/api/v1/delivery/money");

// The icon and tint are read as Latin-1, so pass plain ASCII names.
QVariantMap card(const QString &label, const QString &value, const char *icon, const char *tint) {
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("icon"), QLatin1String(icon)},
            {QStringLiteral("tint"), QLatin1String(tint)}};
}

// The list member of a record, or an empty list.
Json listOf(const Json &record) {
    // Returned by value because callers pass the temporary that part() returns, which may be gone
    // before their loop runs. A member that is not an array counts as an empty list.
    const Json *list = member(record, "list");
    return list && list->is_array() ? *list : Json::array();
}

} // namespace

MoneyScreen::MoneyScreen(QObject *parent) : ScreenController(parent) {}

MoneyScreen::MoneyScreen(DeliveryApp &app, QObject *parent) : MoneyScreen(parent) {
    setApp(&app);
}

void MoneyScreen::follow(const AppContext &context) {
    // Whether earnings show follows the session's record.
    connect(&context.session, &Session::changed, this, &MoneyScreen::changed);
}

void MoneyScreen::refresh() {
    Q_EMIT changed();
}

// Gives an empty object before the first good fetch, and when the section is missing or is not an
// object, so the getters can read fields without checking m_data themselves.
Json MoneyScreen::part(const char *name) const {
    const Json *value = m_data ? member(*m_data, name) : nullptr;
    return value && value->is_object() ? *value : Json::object();
}

QString MoneyScreen::cashTitle() const {
    return t(QStringLiteral("Cash to hand back"));
}

QString MoneyScreen::cashAmount() const {
    return money(toD(part("cash"), "amount"));
}

// Also decides between the two forms of cashNote and whether cashHint appears; an amount of zero
// or less counts as no cash.
bool MoneyScreen::cashHeld() const {
    return toD(part("cash"), "amount") > 0;
}

// With a positive amount and "orders" at 2 this reads "2 cash orders — hand the cash back to the
// store."
QString MoneyScreen::cashNote() const {
    if (!cashHeld())
        return t(QStringLiteral("No cash with you."));
    return text(part("cash"), "orders") + QLatin1Char(' ') +
           t(QStringLiteral("cash orders — hand the cash back to the store."));
}

QVariantList MoneyScreen::cashRows() const {
    QVariantList rows;
    for (const Json &entry : listOf(part("cash"))) {
        const Json *at = member(entry, "at");
        // Trimming drops the joining space when the date or the time comes out empty.
        const QString when = at ? QString(dm(*at) + QLatin1Char(' ') + hm(*at)).trimmed() : QString();
        rows << QVariantMap{{QStringLiteral("title"), text(entry, "order_no")},
                            {QStringLiteral("sub"), when},
                            {QStringLiteral("amount"), money(toD(entry, "amount"))}};
    }
    return rows;
}

QString MoneyScreen::cashHint() const {
    if (!cashHeld())
        return QString();
    return t(QStringLiteral(
        "At the store the cashier counts it and asks for your cash hand-back code (on the Jobs tab)."));
}

// Needs both a partner in the session and an "earnings" member in the reply. The first can change
// without a fetch, which is why follow listens to the session.
bool MoneyScreen::showEarnings() const {
    return app() && app()->context().session.partner() && m_data && present(*m_data, "earnings");
}

QVariantList MoneyScreen::stats() const {
    if (!showEarnings())
        return {};
    const Json earnings = part("earnings");
    return {card(t(QStringLiteral("Today")), money(toD(earnings, "today")), "calendar", ""),
            card(t(QStringLiteral("To be paid")), money(toD(earnings, "owed")), "hourglass", "amber"),
            card(t(QStringLiteral("Paid")), money(toD(earnings, "paid")), "check", "mint"),
            card(t(QStringLiteral("Jobs done")), text(earnings, "jobs"), "scooter", "")};
}

QString MoneyScreen::earningsTitle() const {
    return t(QStringLiteral("Earnings"));
}

// Empty while the section is hidden, so "No jobs done yet." does not appear before the data has
// arrived.
QString MoneyScreen::earningsEmpty() const {
    return showEarnings() && listOf(part("earnings")).empty() ? t(QStringLiteral("No jobs done yet."))
                                                              : QString();
}

QVariantList MoneyScreen::earningsRows() const {
    if (!showEarnings())
        return {};
    QVariantList rows;
    for (const Json &entry : listOf(part("earnings"))) {
        QString title = text(entry, "order_no");
        const QString km = text(entry, "km");
        // Order A17 with km 3.2 gives "A17 · 3.2 km"; without a distance the title is the order
        // number alone.
        if (!km.isEmpty())
            title = title + QStringLiteral(" · ") + km + QLatin1Char(' ') + t(QStringLiteral("km"));
        // Any status other than "paid", a missing one included, shows as to be paid. The row
        // carries this flag beside the translated state, so the view need not compare translated
        // text.
        const bool paid = text(entry, "status") == QLatin1String("paid");
        const Json *at = member(entry, "at");
        rows << QVariantMap{
            {QStringLiteral("title"), title},
            {QStringLiteral("sub"), at ? dm(*at) : QString()},
            {QStringLiteral("amount"), money(toD(entry, "amount"))},
            {QStringLiteral("state"), paid ? t(QStringLiteral("Paid")) : t(QStringLiteral("To be paid"))},
            {QStringLiteral("paid"), paid}};
    }
    return rows;
}

bool MoneyScreen::showDeposit() const {
    return m_data && present(*m_data, "deposit");
}

QString MoneyScreen::depositTitle() const {
    return t(QStringLiteral("Security deposit"));
}

QString MoneyScreen::depositState() const {
    if (!showDeposit())
        return QString();
    const Json deposit = part("deposit");
    const QString status = text(deposit, "status");
    if (status == QLatin1String("paid")) {
        // A paid deposit shows the sum still held, or the full amount when none is given: held 300
        // of 500 shows 300, held 0 shows 500.
        const double held = toD(deposit, "held");
        return t(QStringLiteral("Held by the store")) + QStringLiteral(": ") +
               money(held > 0 ? held : toD(deposit, "amount"));
    }
    if (status == QLatin1String("waived"))
        return t(QStringLiteral("Not needed for you"));
    if (status == QLatin1String("refunded"))
        return t(QStringLiteral("Refunded"));
    // Reached by "pending" and by every status not handled above.
    return t(QStringLiteral("Not paid yet")) + QStringLiteral(": ") + money(toD(deposit, "amount"));
}

QString MoneyScreen::depositNote() const {
    return t(QStringLiteral(
        "Refundable when you stop delivering, after the cash and goods with you are settled."));
}

QString MoneyScreen::depositLink() const {
    return text(part("deposit"), "link");
}

// The button needs a status of exactly "pending" and a link to open, so an unknown status reads as
// not paid in depositState yet offers no payment.
bool MoneyScreen::showPay() const {
    return showDeposit() && text(part("deposit"), "status") == QLatin1String("pending") &&
           !depositLink().isEmpty();
}

QString MoneyScreen::payText() const {
    return t(QStringLiteral("Pay the deposit"));
}

// The payment link opens in the browser, and only as a web address: a link the browser cannot
// take, or one of another kind, is said not to open.
void MoneyScreen::pay() {
    if (showPay() && !app()->context().platform.urls->open(QUrl(depositLink().trimmed()), LinkUse::Page))
        app()->context().navigator.notify(t(QStringLiteral("Could not open the payment link.")));
}

void MoneyScreen::load() {
    if (!m_loading)
        startDetached(_load(), "money fetch");
}

// m_fetchedAt is empty until a first fetch has begun, so this never starts the first one; load()
// does. After a fetch at revision 7, coming back at 7 does nothing and at 8 fetches again.
void MoneyScreen::shown() {
    if (app() && m_fetchedAt && *m_fetchedAt != app()->context().jobs.revision())
        load();
}

QString MoneyScreen::errorText() const {
    return m_data ? QString() : t(m_error);
}

QCoro::Task<> MoneyScreen::_load() {
    if (!app() || m_loading)
        co_return;
    const QPointer<MoneyScreen> self(this);
    m_loading = true;
    m_fetchedAt = app()->context().jobs.revision();
    Q_EMIT loadingChanged();
    std::optional<Json> reply;
    QString error;
    try {
        // The figures are read from the reply's members: an empty body is no money record, and
        // reading it as one would show the cash the partner carries as ₹0.
        reply = co_await app()->context().api.get(moneyPath, Api::Expect::Record);
    } catch (const ApiException &refused) {
        error = refused.message;
    } catch (const std::exception &) {
        error = Session::unreachable();
    }
    if (!self)
        co_return;
    m_loading = false;
    Q_EMIT loadingChanged();
    if (reply && reply->is_object()) {
        m_data = std::move(reply);
        m_error.clear();
    } else {
        m_error = error.isEmpty() ? Session::unreachable() : error;
    }
    Q_EMIT changed();
}
