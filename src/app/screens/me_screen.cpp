#include "me_screen.h"

#include "attention.h"
#include "core/detach.h"
#include "core/json.h"
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "history_screen.h"
#include "i18n/i18n.h"
#include "platform/platform.h"

#include <chrono>

namespace {

// How long sign-out waits for the service to hear that the partner is offline.
constexpr std::chrono::seconds kOfflineLimit{4};

// Returns a copy of the record, or an empty object when there is no application or nobody is
// signed in, so role, phone and rating can look up fields without a null check.
Json meOf(const DeliveryApp *app) {
    if (!app || !app->context().session.me())
        return Json::object();
    return *app->context().session.me();
}

} // namespace

MeScreen::MeScreen(QObject *parent) : ScreenController(parent) {}

MeScreen::MeScreen(DeliveryApp &app, QObject *parent) : MeScreen(parent) {
    setApp(&app);
}

void MeScreen::follow(const AppContext &context) {
    connect(&context.session, &Session::changed, this, &MeScreen::changed);
    connect(&context.queue, &PodQueue::changed, this, &MeScreen::changed);
    connect(&context.attention, &Attention::notificationsOnChanged, this, &MeScreen::changed);
}

void MeScreen::refresh() {
    Q_EMIT changed();
}

QString MeScreen::name() const {
    return app() ? app()->context().session.name() : QString();
}

// With the vehicle "Bike" a partner reads "Delivery partner · Bike"; without a vehicle the
// separator is left out too. Without an application the line is "Store delivery".
QString MeScreen::role() const {
    const bool partner = app() && app()->context().session.partner();
    QString line = partner ? t(QStringLiteral("Delivery partner")) : t(QStringLiteral("Store delivery"));
    const QString vehicle = text(meOf(app()), "vehicle");
    if (!vehicle.isEmpty())
        line += QStringLiteral(" · ") + vehicle;
    return line;
}

QString MeScreen::phone() const {
    return text(meOf(app()), "phone");
}

QString MeScreen::rating() const {
    const Json me = meOf(app());
    const QString rating = text(me, "rating");
    if (rating.isEmpty())
        return QString();
    // A rating without its count reads "★ 4.8" rather than with empty parentheses.
    const QString count = text(me, "ratings");
    const QString shown = QStringLiteral("★ ") + rating;
    return count.isEmpty() ? shown : shown + QStringLiteral(" (") + count + QLatin1Char(')');
}

QString MeScreen::business() const {
    return app() ? app()->context().session.business() : QString();
}

QString MeScreen::deliverFor() const {
    return t(QStringLiteral("You deliver for"));
}
QString MeScreen::historyText() const {
    return t(QStringLiteral("My deliveries"));
}
QString MeScreen::languageText() const {
    return t(QStringLiteral("Language"));
}

QVariantList MeScreen::languageList() {
    QVariantList list;
    for (const Language &language : languages())
        list << QVariantMap{{QStringLiteral("code"), language.code}, {QStringLiteral("name"), language.name}};
    return list;
}

// The index counts in the order of languages(), the same order languageList uses, so the two must
// keep sharing that source. If no entry has the current code, the first one is selected.
int MeScreen::languageIndex() const {
    const QList<Language> &all = languages();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].code == appLang().code())
            return i;
    return 0;
}

QString MeScreen::notificationsText() const {
    return t(QStringLiteral("Desktop notifications"));
}

QString MeScreen::notificationsNote() const {
    return t(QStringLiteral("New jobs, refused deliveries and sign-outs, while you work in another window."));
}

bool MeScreen::notificationsOn() const {
    return !app() || app()->context().attention.notificationsOn();
}

void MeScreen::setNotificationsOn(bool on) {
    if (app())
        app()->context().attention.setNotificationsOn(on);
}

QString MeScreen::signOutText() const {
    return t(QStringLiteral("Sign out"));
}

QString MeScreen::signOutNote() const {
    if (!app() || app()->context().queue.items().isEmpty())
        return QString();
    return t(QStringLiteral(
        "Deliveries still waiting stay on this phone and are sent when you sign in here again."));
}

QString MeScreen::safetyNote() const {
    return t(QStringLiteral("Never share the customer’s code or your hand-over codes with anyone except the "
                            "person you are handing over to."));
}

QString MeScreen::confirmTitle() const {
    return t(QStringLiteral("Sign out?"));
}
QString MeScreen::confirmText() const {
    return t(QStringLiteral("To sign in again you need your delivery link from the store."));
}
QString MeScreen::cancelText() const {
    return t(QStringLiteral("Cancel"));
}

void MeScreen::setSigningOut(bool on) {
    if (on == m_signingOut)
        return;
    m_signingOut = on;
    Q_EMIT signingOutChanged();
}

void MeScreen::openHistory() {
    if (app())
        startDetached(_openHistory(), "history page");
}

QCoro::Task<> MeScreen::_openHistory() {
    if (!app())
        co_return;
    // The page's controller lives as long as the page, whatever becomes of this tab.
    auto *history = new HistoryScreen(*app());
    // app() is read before the wait begins, and afterwards only the local pointer is used, so this
    // coroutine needs no check that the tab still exists. The page's controller has no parent,
    // which is why it is released here.
    co_await app()->context().navigator.push(QStringLiteral("HistoryScreen"), history);
    history->deleteLater();
}

void MeScreen::chooseLanguage(const QString &code) {
    if (app() && code != appLang().code())
        startDetached(setLang(*app()->context().platform.prefs, code), "language choice");
}

void MeScreen::signOut() {
    if (app() && !m_signingOut)
        startDetached(_signOut(), "sign-out");
}

QCoro::Task<> MeScreen::_signOut() {
    if (!app() || m_signingOut)
        co_return;
    // The controller can be destroyed during any of the waits below, so self is tested after each
    // one before a member is touched.
    const QPointer<MeScreen> self(this);
    // Set before the dialog opens, so a second tap while the question is showing starts nothing.
    setSigningOut(true);
    const QVariant answer =
        co_await app()->context().navigator.openDialog(QStringLiteral("MeSignOutDialog"), this);
    if (!self)
        co_return;
    // Only a real boolean true counts as yes. An invalid variant, or a string such as "true",
    // leaves the partner signed in.
    const bool yes = answer.typeId() == QMetaType::Bool && answer.toBool();
    if (!yes || !app()) {
        setSigningOut(false);
        co_return;
    }
    const AppContext &context = app()->context();
    // Job timers and automatic sending stop before the session ends, and only after a yes, so
    // cancelling the dialog leaves them running.
    context.jobs.stop();
    context.queue.stopAuto();
    // An online partner who signs out would stay online at the store, which may go on offering
    // them jobs: the service hears "offline" first, as far as it answers within a few seconds.
    if (context.session.online()) {
        // Two parties hold copies of told: the timer resolves it with false, _tellOffline with
        // true. Whichever comes first lets the sign-out go on, and the value itself is not read.
        Deferred<bool> told;
        const auto limit = context.platform.clock->repeat(kOfflineLimit, [told] { told.resolve(false); });
        // Started detached rather than awaited, so a slow answer holds up the sign-out for no
        // longer than kOfflineLimit.
        startDetached(_tellOffline(context.session, told), "going offline before signing out");
        co_await told;
        if (!self)
            co_return;
    }
    co_await context.session.signOut();
    if (!self)
        co_return;
    setSigningOut(false);
}

// Static, with told passed by value, so it can still finish after the wait has timed out and the
// screen is gone.
QCoro::Task<> MeScreen::_tellOffline(Session &session, Deferred<bool> told) {
    co_await session.setOnline(false); // its failures are its own: the sign-out goes on
    told.resolve(true);
}
