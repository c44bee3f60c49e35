#include "pending_screen.h"

#include "copy_offer.h"
#include "core/detach.h"
#include "data/money.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "platform/platform.h"
#include "ui/navigator.h"

#include <QUrl>

namespace {

// A session without a deposit gives an empty object, so callers can look up members without a
// separate test.
Json depositOf(const Session &session) {
    return session.deposit().value_or(Json::object());
}

QVariantMap step(const QString &text, bool done) {
    return {{QStringLiteral("text"), text}, {QStringLiteral("done"), done}};
}

} // namespace

PendingScreen::PendingScreen(QObject *parent) : ScreenController(parent) {}

// setApp runs after the delegated constructor is done, so its virtual calls reach this class's
// follow and refresh. Overrides in a class derived from this one would not be reached yet.
PendingScreen::PendingScreen(DeliveryApp &app, QObject *parent) : PendingScreen(parent) {
    setApp(&app);
}

void PendingScreen::follow(const AppContext &context) {
    connect(&context.session, &Session::changed, this, &PendingScreen::changed);
}

void PendingScreen::refresh() {
    Q_EMIT changed();
}

bool PendingScreen::settled() const {
    if (!app())
        return false;
    const QString status = text(depositOf(app()->context().session), "status");
    // A waived deposit counts like a paid one; any other status leaves the deposit step open.
    return status == QLatin1String("paid") || status == QLatin1String("waived");
}

bool PendingScreen::rejected() const {
    if (!app() || !app()->context().session.me())
        return false;
    const Json *status = member(*app()->context().session.me(), "status");
    // The type is tested first because get_ref throws on a value that is not a string; a null or
    // numeric status reads as not rejected.
    return status && status->is_string() && status->get_ref<const std::string &>() == "rejected";
}

QString PendingScreen::title() const {
    return t(QStringLiteral("KALIVO Delivery"));
}

QString PendingScreen::greeting() const {
    const QString name = app() ? app()->context().session.name() : QString();
    return t(QStringLiteral("Namaste")) + QStringLiteral(", ") + name;
}

QString PendingScreen::status() const {
    if (rejected())
        return t(
            QStringLiteral("The store could not approve your application. Call the store to know more."));
    return t(QStringLiteral("Your delivery partner account is waiting for the store’s approval."));
}

QVariantList PendingScreen::steps() const {
    if (!app() || rejected())
        return {};
    const Json deposit = depositOf(app()->context().session);
    const QString depositStep = settled() ? t(QStringLiteral("Security deposit received"))
                                          : t(QStringLiteral("Pay the refundable security deposit")) +
                                                QLatin1Char(' ') + money(toD(deposit, "amount"));
    return {step(t(QStringLiteral("Joined, with your ID and address proof")), true),
            step(depositStep, settled()),
            step(t(QStringLiteral("The store checks and approves you — then jobs open here")), false)};
}

QString PendingScreen::depositLink() const {
    if (!app())
        return QString();
    // Held in a named local because link points into it and must stay valid until its text is
    // taken.
    const Json deposit = depositOf(app()->context().session);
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

QString PendingScreen::storePhone() const {
    if (!rejected())
        return QString();
    return text(*app()->context().session.me(), "store_phone").trimmed();
}

QString PendingScreen::callText() const {
    return t(QStringLiteral("Call"));
}

QString PendingScreen::confirmTitle() const {
    return t(QStringLiteral("Sign out?"));
}
QString PendingScreen::confirmText() const {
    return t(QStringLiteral("To sign in again you need your delivery link from the store."));
}
QString PendingScreen::cancelText() const {
    return t(QStringLiteral("Cancel"));
}

QStringList PendingScreen::shownLines() const {
    QStringList lines{status()};
    for (const QVariant &row : steps())
        lines << row.toMap().value(QStringLiteral("text")).toString();
    return lines;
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
    if (!app() || m_checking)
        co_return;
    const QPointer<PendingScreen> self(this);
    Session &session = app()->context().session;
    Navigator &navigator = app()->context().navigator;
    const QStringList before = shownLines();
    setChecking(true);
    co_await session.refreshMe();
    if (!self)
        co_return; // approved or signed out: the screen has gone, and that says it all
    setChecking(false);
    if (DeliveryApp::chooseScreen(session) != DeliveryApp::Screen::Pending)
        co_return;
    // Still waiting: say what the answer changed (a tick that appears is easily missed, and the
    // buttons below may have moved), or the press looks like it did nothing.
    if (const std::optional<QString> &refusal = session.lastCheckRefusal()) {
        navigator.notify(t(*refusal));
        co_return;
    }
    if (!session.lastCheckAnswered()) {
        navigator.notify(t(Session::unreachable()));
        co_return;
    }
    QStringList news;
    for (const QString &line : shownLines()) {
        if (!before.contains(line))
            news << line;
    }
    navigator.notify(news.isEmpty() ? t(QStringLiteral("Nothing has changed yet."))
                                    : news.join(QStringLiteral(" · ")));
}

// The payment link opens in the browser, and only as a web address: a link the browser cannot
// take, or one of another kind, is said not to open.
void PendingScreen::pay() {
    if (showPay() && !app()->context().platform.urls->open(QUrl(depositLink().trimmed()), LinkUse::Page))
        app()->context().navigator.notify(t(QStringLiteral("Could not open the payment link.")));
}

void PendingScreen::call() {
    const QString phone = storePhone();
    if (phone.isEmpty())
        return;
    const AppContext &c = app()->context();
    if (!c.platform.urls->open(QUrl(QStringLiteral("tel:") + phone), LinkUse::Call))
        startDetached(offerToCopy(c.navigator, *c.platform.clipboard,
                                  t(QStringLiteral("Nothing on this computer can make the call")),
                                  t(QStringLiteral("Copy")), phone),
                      "the store's number to copy");
}

void PendingScreen::setSigningOut(bool on) {
    if (on == m_signingOut)
        return;
    m_signingOut = on;
    Q_EMIT signingOutChanged();
}

void PendingScreen::signOut() {
    if (app() && !m_signingOut)
        startDetached(_signOut(), "sign-out");
}

QCoro::Task<> PendingScreen::_signOut() {
    if (!app() || m_signingOut)
        co_return;
    const QPointer<PendingScreen> self(this);
    Session &session = app()->context().session;
    setSigningOut(true);
    const QVariant answer =
        co_await app()->context().navigator.openDialog(QStringLiteral("MeSignOutDialog"), this);
    if (!self)
        co_return;
    setSigningOut(false);
    if (answer.typeId() == QMetaType::Bool && answer.toBool())
        co_await session.signOut();
}
