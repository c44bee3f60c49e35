#include "home_shell.h"

#include "api/api.h"
#include "attention.h"
#include "core/detach.h"
#include "data/jobs.h"
#include "data/money.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "link/velk_push.h"
#include "link/velk_signals.h"
#include "platform/platform.h"
#include "theme/hud_theme.h"

HomeShell::HomeShell(QObject *parent) : ScreenController(parent) {}

HomeShell::HomeShell(DeliveryApp &app, QObject *parent) : HomeShell(parent) {
    setApp(&app);
}

HomeShell::~HomeShell() = default; // Qt drops every connection to the stores with the shell

void HomeShell::follow(const AppContext &c) {
    connect(&c.session, &Session::changed, this, &HomeShell::changed);
    connect(&c.jobs, &Jobs::changed, this, &HomeShell::changed);
    connect(&c.queue, &PodQueue::changed, this, &HomeShell::changed);
    connect(c.platform.lifecycle.get(), &Lifecycle::changed, this, &HomeShell::_lifecycle);
    connect(&c.velk.velkOpenTab, &ListenableText::changed, this, &HomeShell::_openAsked);
    connect(&c.jobs, &Jobs::newJobsChanged, this, &HomeShell::_newJob);
    connect(&c.attention, &Attention::jobsTabAsked, this, [this] { setTab(0); });
}

void HomeShell::refresh() {
    Q_EMIT changed();
}

const QStringList &HomeShell::tabNames() {
    static const QStringList names = {QStringLiteral("jobs"), QStringLiteral("money"), QStringLiteral("me")};
    return names;
}

void HomeShell::setTab(int tab) {
    // With three tab names the accepted range is 0 to 2. Other numbers and the current tab are
    // ignored without a signal.
    if (tab < 0 || tab >= tabNames().size() || tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

QString HomeShell::title() const {
    const QString business = app() ? app()->context().session.business() : QString();
    return business.isEmpty() ? t(QStringLiteral("KALIVO Delivery")) : business;
}

bool HomeShell::showQueue() const {
    return queueCount() > 0;
}

int HomeShell::queueCount() const {
    return app() ? int(app()->context().queue.items().size()) : 0;
}

bool HomeShell::queueRefused() const {
    // Queued items that are not waiting count as refused: 3 items with 2 waiting leave 1, so the
    // badge turns red.
    return app() && queueCount() - app()->context().queue.waiting() > 0;
}

QString HomeShell::queueIcon() const {
    return app() && app()->context().queue.busy() ? QStringLiteral("sync") : QStringLiteral("cloud-upload");
}

QColor HomeShell::queueBadgeColor() const {
    return QColor::fromRgba(queueRefused() ? palette::red : palette::amber);
}

QString HomeShell::queueTip() const {
    return t(QStringLiteral("Deliveries waiting to be sent"));
}
QString HomeShell::queueAbout() const {
    if (!showQueue())
        return {};
    const QString count = QString::number(queueCount());
    return queueRefused() ? count + QStringLiteral(" · ") + t(QStringLiteral("Refused — open it")) : count;
}
QString HomeShell::jobsText() const {
    return t(QStringLiteral("Jobs"));
}
QString HomeShell::moneyText() const {
    return t(QStringLiteral("Money"));
}
QString HomeShell::meText() const {
    return t(QStringLiteral("Me"));
}

int HomeShell::runsCount() const {
    return app() ? int(app()->context().jobs.runs().size()) : 0;
}

bool HomeShell::cashDot() const {
    // A missing amount gives a null pointer and no dot, and so does an amount of zero or less.
    const Json *amount = app() ? member(app()->context().jobs.cash(), "amount") : nullptr;
    return amount && toD(*amount) > 0;
}

QString HomeShell::jobsAbout() const {
    const int runs = runsCount();
    return runs > 0 ? t(QStringLiteral("Out for delivery")) + QStringLiteral(" (") + QString::number(runs) +
                          QLatin1Char(')')
                    : QString();
}

QString HomeShell::moneyAbout() const {
    return cashDot() ? t(QStringLiteral("Cash with you")) + QStringLiteral(": ") +
                           money(toD(app()->context().jobs.cash(), "amount"))
                     : QString();
}

void HomeShell::start() {
    if (!m_started)
        startDetached(_start(), "home shell start");
}

QCoro::Task<> HomeShell::_start() {
    if (!app() || m_started)
        co_return;
    // Set before the first wait, so a second start() that comes while the stores are loading ends
    // at the check above.
    m_started = true;
    const QPointer<HomeShell> self(this);
    const AppContext &c = app()->context();
    Jobs &jobs = c.jobs;
    PodQueue &queue = c.queue;
    Api &api = c.api;
    const QString scope = c.session.scope();
    // A store that already holds this scope is not loaded again, for example when a new shell is
    // opened for the same partner.
    if (jobs.scope() != scope) {
        co_await jobs.load(scope);
        if (!self)
            co_return;
    }
    if (queue.scope() != scope) {
        co_await queue.load(scope);
        if (!self)
            co_return;
    }
    // The timers start only after both loads, so periodic work does not run on another scope's
    // data.
    jobs.start(api);
    // The queue's timer outlives the shell; what it sends refreshes only while a shell is shown.
    queue.startAuto(api, [self](const QList<qint64> &sent) {
        if (!self)
            return;
        // Proofs that went by themselves are reported as the queue button reports them.
        self->app()->context().navigator.notify(t(QStringLiteral("Sent")) + QStringLiteral(": ") +
                                                QString::number(sent.size()));
        startDetached(self->_refresh(), "jobs refresh after sending");
    });
    startDetached(VelkPush::start(), "push");
    // The connection made in follow() reports only later changes; a request that was already set
    // is picked up here.
    _openAsked();
    // Proofs go out before the refresh, so the fetched jobs can already reflect them.
    co_await queue.sendAll(api);
    if (!self)
        co_return;
    co_await _refresh();
    if (!self)
        co_return;
    startDetached(jobs.sendLocation(api), "location ping");
}

QCoro::Task<> HomeShell::_refresh() {
    co_await _refreshed();
}

QCoro::Task<> HomeShell::_refreshAsked() {
    if (!app())
        co_return;
    const QPointer<HomeShell> self(this);
    Navigator &navigator = app()->context().navigator;
    const std::optional<QString> failure = co_await _refreshed();
    // A partner signed out meanwhile has another screen, which needs no word about it.
    if (failure && self)
        navigator.notify(*failure);
}

QCoro::Task<std::optional<QString>> HomeShell::_refreshed() {
    if (!app())
        co_return std::nullopt;
    const AppContext &c = app()->context();
    Session &session = c.session;
    Jobs &jobs = c.jobs;
    std::optional<ApiException> refused;
    try {
        co_await jobs.refresh(c.api);
    } catch (const ApiException &e) {
        refused = e;
    }
    // The stores outlive the shell: the session checks a refused token even when the shell has
    // gone meanwhile, so a signed-out partner never keeps working on a dead token.
    if (refused && (refused->status == 401 || refused->status == 403))
        co_await session.refreshMe();
    if (refused)
        co_return t(refused->message);
    if (jobs.offline())
        co_return t(Session::unreachable());
    co_return std::nullopt;
}

void HomeShell::sendQueue() {
    // The argument is evaluated here, before the send pass can change the queue.
    startDetached(_sendQueue(queueRefused()), "sending the queued deliveries");
}

QCoro::Task<> HomeShell::_sendQueue(bool refusedWhenDrawn) {
    if (!app())
        co_return;
    const QPointer<HomeShell> self(this);
    const AppContext &c = app()->context();
    Navigator &navigator = c.navigator;
    const QList<qint64> sent = co_await c.queue.sendAll(c.api);
    if (!self)
        co_return;
    co_await _refresh();
    if (!self)
        co_return;
    // Any proof sent decides the message, even if others stay behind: 2 sent out of 3 still gives
    // "Sent: 2". The other two texts are used only when nothing went out.
    if (!sent.isEmpty())
        navigator.notify(t(QStringLiteral("Sent")) + QStringLiteral(": ") + QString::number(sent.size()));
    else if (!refusedWhenDrawn)
        navigator.notify(t(QStringLiteral("Still offline — the deliveries are safe on this phone.")));
    else
        navigator.notify(t(QStringLiteral("The store refused a delivery — open it on the Jobs tab.")));
}

void HomeShell::_openAsked() {
    if (!app())
        return;
    ListenableText &asked = app()->context().velk.velkOpenTab;
    // An unset request ends here, which also stops a nested call should clearing the request below
    // report a change.
    if (!asked.isSet())
        return;
    const qsizetype index = tabNames().indexOf(asked.text());
    if (index >= 0)
        setTab(int(index));
    asked.set(std::nullopt); // a request is used once; an unknown name is dropped
}

void HomeShell::_newJob() {
    if (!app())
        return;
    const AppContext &c = app()->context();
    const int n = c.jobs.newJobs();
    if (n <= 0)
        return;
    c.platform.feedback->heavyImpact();
    c.platform.feedback->alertSound();
    // One notice counts every job announced and not seen yet: while it is shown, more new jobs
    // raise its count instead of replacing it with a smaller one.
    Navigator &navigator = c.navigator;
    const bool shown = m_newJobNotice && navigator.isOpen(m_newJobNotice);
    m_unseenJobs = shown ? m_unseenJobs + n : n;
    const QString text = m_unseenJobs == 1 ? t(QStringLiteral("A new job is on the board."))
                                           : QString::number(m_unseenJobs) + QLatin1Char(' ') +
                                                 t(QStringLiteral("new jobs are on the board."));
    if (shown) {
        navigator.setNoticeText(m_newJobNotice, text);
    } else {
        m_newJobNotice = navigator.openNotice(text, t(QStringLiteral("See")));
        startDetached(_awaitNewJobNotice(m_newJobNotice), "new-job notice");
    }
    // A partner in another window hears of them there too, with the same count.
    c.attention.newJobs(text);
    c.jobs.setNewJobs(0);
}

// The app must be set when this is called, as _newJob() has checked.
QCoro::Task<> HomeShell::_awaitNewJobNotice(int request) {
    const QPointer<HomeShell> self(this);
    Navigator &navigator = app()->context().navigator;
    const bool see = co_await navigator.noticeClosed(request);
    if (!self)
        co_return;
    // A newer notice may have been opened before this resumes. Its number then differs, and its
    // count must not be cleared.
    if (m_newJobNotice == request) {
        m_newJobNotice = 0;
        m_unseenJobs = 0;
    }
    if (see)
        setTab(0);
}

void HomeShell::_lifecycle(Lifecycle::State state) {
    if (!app())
        return;
    const AppContext &c = app()->context();
    switch (state) {
    case Lifecycle::State::Resumed:
        c.jobs.start(c.api); // both timers again from a full period
        startDetached(_sendThenRefresh(), "sending and refreshing on return");
        break;
    case Lifecycle::State::Paused:
        c.jobs.stop(); // the proof queue's timer keeps running
        break;
    }
}

QCoro::Task<> HomeShell::_sendThenRefresh() {
    const QPointer<HomeShell> self(this);
    // Relies on the check in _lifecycle(), which starts this coroutine.
    const AppContext &c = app()->context();
    // Same order as at the start: send first, then fetch the jobs.
    co_await c.queue.sendAll(c.api);
    if (!self)
        co_return;
    co_await _refresh();
}
