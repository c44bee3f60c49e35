#include "jobs_screen.h"

#include "api/api.h"
#include "core/detach.h"
#include "data/jobs.h"
#include "data/money.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "home_shell.h"
#include "i18n/i18n.h"
#include "job_screen.h"
#include "pickup_screen.h"
#include "theme/hud_theme.h"

namespace {

const QString sep = QStringLiteral(" · ");

// A task that is finished at once, for when the refresh action has to return something to wait on
// but the shell is gone.
QCoro::Task<> nothing() {
    co_return;
}

// The fields a row gets for its record's id: the id itself when there is one (such a row can be
// opened), nothing otherwise.
QVariantMap idField(const Json &record) {
    // Callers add their own fields to this map, so a record without an id ends up with no "id"
    // field at all, rather than a zero.
    const std::optional<qint64> id = idOf(record);
    return id ? QVariantMap{{QStringLiteral("id"), *id}} : QVariantMap{};
}

QString moneyOf(const Json &record, const char *name) {
    return money(toD(record, name));
}

// The first text that is not empty.
QString either(const QString &first, const QString &second) {
    return first.isEmpty() ? second : first;
}

JobsRow row(QString kind, QString key, QVariantMap fields = {}) {
    return JobsRow{std::move(kind), std::move(key), std::move(fields)};
}

QString itemsOf(const Json &record) {
    return text(record, "count") + QLatin1Char(' ') + t(QStringLiteral("items"));
}

// What a screen reader says for a card read as one: the parts it shows, in order, without the
// empty ones and without saying one twice ("K-1, Ravi, Collect ₹349.50, Code sent").
QString spoken(const QStringList &parts) {
    QStringList said;
    for (const QString &part : parts) {
        if (!part.isEmpty() && !said.contains(part))
            said << part;
    }
    return said.join(QStringLiteral(", "));
}

QStringList chipTexts(const QVariantList &chips) {
    QStringList texts;
    for (const QVariant &chip : chips)
        texts << chip.toMap().value(QStringLiteral("text")).toString();
    return texts;
}

} // namespace

JobsScreen::JobsScreen(QObject *parent) : ScreenController(parent) {}

JobsScreen::JobsScreen(DeliveryApp &app, Refresh refreshAction, QObject *parent) : JobsScreen(parent) {
    m_refresh = std::move(refreshAction);
    setApp(&app);
}

void JobsScreen::follow(const AppContext &c) {
    connect(&c.session, &Session::changed, this, &JobsScreen::rebuild);
    connect(&c.jobs, &Jobs::changed, this, &JobsScreen::rebuild);
    connect(&c.queue, &PodQueue::changed, this, &JobsScreen::rebuild);
}

// The rows store texts that are already translated, so they are built again along with the notice
// for the text property.
void JobsScreen::refresh() {
    Q_EMIT textsChanged();
    rebuild();
}

void JobsScreen::setShell(HomeShell *shell) {
    if (shell == m_shell)
        return;
    m_shell = shell;
    const QPointer<HomeShell> guarded(shell);
    m_refresh = [guarded]() { return guarded ? guarded->_refresh() : nothing(); };
    m_pullRefresh = [guarded]() { return guarded ? guarded->_refreshAsked() : nothing(); };
    Q_EMIT shellChanged();
}

QString JobsScreen::acceptText() const {
    return t(QStringLiteral("Accept"));
}

void JobsScreen::rebuild() {
    m_rows.setRows(build());
}

// The count is shown in brackets when given: key "runs" with 3 rows gives the row key "head-runs"
// and the text "Out for delivery (3)". The count stays out of the key, so the head keeps its place
// in the model when the number changes.
JobsRow JobsScreen::_head(const QString &key, const QString &text, std::optional<qsizetype> n) {
    const QString shown = n ? text + QStringLiteral(" (") + QString::number(*n) + QLatin1Char(')') : text;
    return row(QStringLiteral("head"), QStringLiteral("head-") + key, {{QStringLiteral("text"), shown}});
}

QVariantMap JobsScreen::_chip(const QString &text, QRgb color) {
    return {{QStringLiteral("text"), text}, {QStringLiteral("color"), QColor::fromRgba(color)}};
}

JobsRow JobsScreen::_runCard(const Json &run, const PodQueue &queue, qsizetype place) {
    const std::optional<qint64> id = idOf(run);
    const std::optional<Json> proof = id ? queue.forOrder(*id) : std::nullopt;
    QVariantList chips;
    if (flag(run, "cod"))
        chips << _chip(t(QStringLiteral("Collect")) + QLatin1Char(' ') + moneyOf(run, "collect"),
                       palette::amber);
    else
        chips << _chip(t(QStringLiteral("Paid")), palette::mint);
    if (proof && !present(*proof, "error"))
        chips << _chip(t(QStringLiteral("Delivered — waiting to send")), palette::cyan);
    else if (proof)
        chips << _chip(t(QStringLiteral("Refused — open it")), palette::red);
    else if (flag(run, "otp_sent"))
        chips << _chip(t(QStringLiteral("Code sent")), palette::cyan);
    QVariantMap fields = idField(run);
    const QString title = either(text(run, "name"), text(run, "order_no"));
    const QString subtitle = present(run, "address") ? text(run, "address") : text(run, "area");
    fields.insert(
        {{QStringLiteral("title"), title},
         {QStringLiteral("subtitle"), subtitle},
         {QStringLiteral("chips"), chips},
         {QStringLiteral("spoken"), spoken(QStringList{text(run, "order_no"), title} + chipTexts(chips))},
         {QStringLiteral("spokenMore"), subtitle}});
    return row(QStringLiteral("run"), rowKey(QStringLiteral("run-"), run, place), std::move(fields));
}

QList<JobsRow> JobsScreen::build() const {
    QList<JobsRow> rows;
    if (!app())
        return rows;
    const AppContext &c = app()->context();
    const Jobs &jobs = c.jobs;
    const bool partner = c.session.partner();
    const bool online = c.session.online();

    if (jobs.offline())
        rows << row(QStringLiteral("offline"), QStringLiteral("offline-banner"),
                    {{QStringLiteral("text"),
                      t(QStringLiteral("No signal — showing what was saved on this phone."))}});

    if (partner)
        rows << row(
            QStringLiteral("online"), QStringLiteral("online"),
            {{QStringLiteral("on"), online},
             {QStringLiteral("enabled"), !m_switching},
             {QStringLiteral("title"),
              t(online ? QStringLiteral("You are online") : QStringLiteral("You are offline"))},
             {QStringLiteral("subtitle"), t(online ? QStringLiteral("New jobs near you show here.")
                                                   : QStringLiteral("Go online to see and take jobs."))}});

    const double cash = toD(jobs.cash(), "amount");
    if (cash > 0)
        rows << row(QStringLiteral("cash"), QStringLiteral("cash-banner"),
                    {{QStringLiteral("title"),
                      QString(t(QStringLiteral("Cash with you")) + QStringLiteral(": ") + money(cash))},
                     {QStringLiteral("subtitle"),
                      QString(text(jobs.cash(), "orders") + QLatin1Char(' ') +
                              t(QStringLiteral("cash orders — hand the cash back to the store.")))}});

    if (!jobs.codes().isEmpty()) {
        rows << _head(QStringLiteral("codes"), t(QStringLiteral("Codes for the store")));
        for (qsizetype i = 0; i < jobs.codes().size(); ++i) {
            const Json &code = jobs.codes()[i];
            QVariantMap card = OrderPage::_codeCard(code, i);
            QStringList subtitle;
            if (!text(code, "order_no").isEmpty())
                subtitle << text(code, "order_no");
            if (present(code, "amount"))
                subtitle << moneyOf(code, "amount");
            card.insert(QStringLiteral("subtitle"), subtitle.join(sep));
            const QString key = card.take(QStringLiteral("key")).toString();
            rows << row(QStringLiteral("code"), key, std::move(card));
        }
    }

    if (!jobs.runs().isEmpty()) {
        rows << _head(QStringLiteral("runs"), t(QStringLiteral("Out for delivery")), jobs.runs().size());
        for (qsizetype i = 0; i < jobs.runs().size(); ++i)
            rows << _runCard(jobs.runs()[i], c.queue, i);
    }

    if (!jobs.waiting().isEmpty()) {
        rows << _head(QStringLiteral("waiting"), t(QStringLiteral("Collect from the store")),
                      jobs.waiting().size());
        for (qsizetype i = 0; i < jobs.waiting().size(); ++i) {
            const Json &job = jobs.waiting()[i];
            QVariantMap fields = idField(job);
            const QString title = text(job, "order_no") + sep + text(job, "area");
            const QString subtitle =
                t(QStringLiteral("Go to the store — they hand it over and ask for your pickup code."));
            const QString fee = present(job, "fee") ? moneyOf(job, "fee") : QString();
            fields.insert({{QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle},
                           {QStringLiteral("fee"), fee},
                           {QStringLiteral("spoken"), spoken({title, fee})},
                           {QStringLiteral("spokenMore"), subtitle}});
            rows << row(QStringLiteral("wait"), rowKey(QStringLiteral("wait-"), job, i), std::move(fields));
        }
    }

    if (!jobs.pickups().isEmpty()) {
        rows << _head(QStringLiteral("pickups"), t(QStringLiteral("Return pickups")), jobs.pickups().size());
        for (qsizetype i = 0; i < jobs.pickups().size(); ++i) {
            const Json &pickup = jobs.pickups()[i];
            QVariantMap fields = idField(pickup);
            const QString title = either(text(pickup, "name"), text(pickup, "return_no"));
            const QString subtitle = text(pickup, "return_no") + sep + itemsOf(pickup) + QLatin1Char('\n') +
                                     text(pickup, "address");
            fields.insert({{QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle},
                           {QStringLiteral("spoken"), spoken({text(pickup, "return_no"), title})},
                           {QStringLiteral("spokenMore"), subtitle}});
            rows << row(QStringLiteral("pickup"), rowKey(QStringLiteral("pickup-"), pickup, i),
                        std::move(fields));
        }
    }

    if (partner && !jobs.board().isEmpty()) {
        rows << _head(QStringLiteral("board"), t(QStringLiteral("Open jobs near you")), jobs.board().size());
        for (const Json &job : jobs.board()) {
            const qint64 id = idOf(job).value_or(0); // the store takes only boards whose jobs all have ids
            QStringList facts{itemsOf(job)};
            if (present(job, "km"))
                facts << text(job, "km") + QLatin1Char(' ') + t(QStringLiteral("km"));
            if (flag(job, "cod"))
                facts << t(QStringLiteral("collect")) + QLatin1Char(' ') + moneyOf(job, "collect");
            const QString title = either(text(job, "area"), text(job, "order_no"));
            const QString fee = moneyOf(job, "fee");
            const QString factsText = facts.join(sep);
            // The job that "Accept" takes, said with the button.
            rows << row(QStringLiteral("job"), QStringLiteral("job-") + QString::number(id),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("title"), title},
                         {QStringLiteral("facts"), factsText},
                         {QStringLiteral("fee"), fee},
                         {QStringLiteral("spoken"), spoken({title, factsText, fee})},
                         {QStringLiteral("accepting"), m_accepting.contains(id)}});
        }
    }

    // Only what the partner is shown counts: a store rider never sees the board.
    const bool boardShown = partner && !jobs.board().isEmpty();
    if (jobs.loaded() && jobs.runs().isEmpty() && jobs.waiting().isEmpty() && !boardShown &&
        jobs.pickups().isEmpty())
        rows << row(
            QStringLiteral("empty"), QStringLiteral("empty"),
            {{QStringLiteral("text"), t(partner && !online ? QStringLiteral("Go online to see and take jobs.")
                                                           : QStringLiteral("No deliveries right now."))}});
    if (!jobs.loaded())
        rows << row(QStringLiteral("loading"), QStringLiteral("loading"));
    return rows;
}

// Tells the view twice: by the property's signal and through the online row, whose "enabled" field
// is built from this flag.
void JobsScreen::setSwitching(bool on) {
    if (on == m_switching)
        return;
    m_switching = on;
    Q_EMIT switchingChanged();
    rebuild();
}

QCoro::Task<> JobsScreen::runRefresh() {
    const Refresh refresh = m_refresh; // a copy: the screen may go while it runs
    if (refresh)
        co_await refresh();
}

// Drops a second tap while a change is running. The coroutine checks again, because it can also be
// called directly.
void JobsScreen::setOnline(bool value) {
    if (!m_switching)
        startDetached(_online(value), "going online or offline");
}

// Sends the new state to the service, then refreshes the lists. On failure the partner gets a
// notice and the lists are left as they are.
QCoro::Task<> JobsScreen::_online(bool value) {
    if (!app() || m_switching)
        co_return;
    const QPointer<JobsScreen> self(this);
    const AppContext &c = app()->context();
    Navigator &navigator = c.navigator; // the notice area, held before the wait
    Jobs &jobs = c.jobs;
    // Set before the wait, so that a tap during it is refused.
    setSwitching(true);
    const std::optional<QString> failure = co_await c.session.setOnline(value);
    // The screen is gone, so neither the flag nor the refresh action may be touched any more.
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, so the switch works again after a failure too.
    setSwitching(false);
    if (failure) {
        navigator.notify(t(*failure));
        co_return;
    }
    // The board that opens up now is not news to the partner who just went online.
    jobs.quietNext();
    co_await runRefresh();
}

void JobsScreen::accept(qint64 id) {
    if (!m_accepting.contains(id))
        startDetached(_accept(id), "accepting a job");
}

// Takes a job from the board. The running ones are kept by id, so a second tap on one job is
// dropped while another job can be accepted at the same time.
QCoro::Task<> JobsScreen::_accept(qint64 id) {
    if (!app() || m_accepting.contains(id))
        co_return;
    const QPointer<JobsScreen> self(this);
    const AppContext &c = app()->context();
    Navigator &navigator = c.navigator;
    // Copied before the wait, so the refresh still runs when this screen has been destroyed
    // meanwhile.
    const Refresh refresh = m_refresh;
    // The id goes in before the rebuild, which reads it to mark the job's row.
    m_accepting.insert(id);
    rebuild();
    QString notice;
    // Job 42 gives /api/v1/delivery/jobs/42/accept.
    const QString path =
        QStringLiteral("/api/v1/delivery/jobs/") + QString::number(id) + QStringLiteral("/accept");
    Json body = Json::object();
    // The handlers only choose the notice: C++ does not allow co_await inside a catch block, and
    // the refresh has to follow success and failure alike. An ApiException brings its own message;
    // other standard exceptions are shown as the service being unreachable.
    try {
        co_await c.api.postJson(path, std::move(body));
        notice = t(QStringLiteral("Job accepted — collect it from the store."));
    } catch (const ApiException &e) {
        notice = t(e.message);
    } catch (const std::exception &) {
        notice = t(Session::unreachable());
    }
    // Uses the reference taken before the wait, so the partner learns the outcome even if this
    // screen is gone.
    navigator.notify(notice);
    if (self) {
        m_accepting.remove(id);
        rebuild();
    }
    // Also after a failure: the lists show the job where the service now has it.
    if (refresh)
        co_await refresh();
}

void JobsScreen::open(qint64 id) {
    startDetached(_open(id), "opening a job");
}
void JobsScreen::openPickup(qint64 id) {
    startDetached(_openPickup(id), "opening a return pickup");
}

QCoro::Task<> JobsScreen::_open(qint64 id) {
    return _openPage(QStringLiteral("JobScreen"), id);
}
QCoro::Task<> JobsScreen::_openPickup(qint64 id) {
    return _openPage(QStringLiteral("PickupScreen"), id);
}

// Shows a page, waits for the push to finish, then refreshes. The view name is taken by value,
// because a reference to the callers' temporary string would dangle once they return the task.
QCoro::Task<> JobsScreen::_openPage(QString view, qint64 id) {
    if (!app())
        co_return;
    const QPointer<JobsScreen> self(this);
    DeliveryApp &root = *app();
    // The page's controller lives as long as the page, whatever becomes of this tab.
    OrderPage *page = nullptr;
    // The controller is made without a parent, so destroying this tab does not destroy it under
    // the open page. A name other than "PickupScreen" gets the delivery page.
    if (view == QLatin1String("PickupScreen"))
        page = new PickupScreen(root, id);
    else
        page = new JobScreen(root, id);
    co_await root.context().navigator.push(view, page);
    // Stands before the check on this screen: the page has no other owner here, so returning first
    // would leak it.
    page->deleteLater();
    if (!self)
        co_return;
    co_await runRefresh();
}

void JobsScreen::pull() {
    if (!m_refreshing)
        startDetached(_pull(), "pull to refresh");
}

QCoro::Task<> JobsScreen::_pull() {
    if (m_refreshing)
        co_return;
    const QPointer<JobsScreen> self(this);
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    const Refresh pull = m_pullRefresh ? m_pullRefresh : m_refresh; // a copy: the screen may go
    if (pull)
        co_await pull();
    if (!self)
        co_return;
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}
