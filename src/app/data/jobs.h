// The signed-in partner's current work as the service last listed it, kept on the device per
// partner scope: deliveries under way, jobs waiting at the store, the open board, hand-over
// codes, return pickups and the cash to hand back. It refreshes itself, counts new board jobs
// and sends the partner's location while the partner carries work. `locate` takes one fix.
#pragma once

#include "core/json.h"
#include "platform/locator.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>

class Api;
class Clock;
class Prefs;
class RepeatingTimer;

class Jobs : public QObject {
    Q_OBJECT
    // Board jobs that appeared and were not announced yet; the home shell sets it back to 0.
    Q_PROPERTY(int newJobs READ newJobs WRITE setNewJobs NOTIFY newJobsChanged)

public:
    using Locate = std::function<QCoro::Task<LocationFix>()>;

    Jobs(Prefs &prefs, Clock &clock, Locator &locator, QObject *parent = nullptr);
    ~Jobs() override;

    const QList<Json> &runs() const { return m_runs; }
    const QList<Json> &waiting() const { return m_waiting; }
    const QList<Json> &board() const { return m_board; }
    const QList<Json> &codes() const { return m_codes; }
    const QList<Json> &pickups() const { return m_pickups; }
    const Json &cash() const { return m_cash; }
    bool loaded() const { return m_loaded; }
    bool offline() const { return m_offline; }
    const QString &scope() const { return m_scope; }
    int newJobs() const { return m_newJobs; }
    // Grows whenever the lists or the cash taken in differ from what the store held: screens that
    // fetch figures of their own (the money tab) know whether theirs may be old.
    quint64 revision() const { return m_revision; }
    void setNewJobs(int count);

    // Switches the store to a partner and shows that partner's saved lists, if any.
    QCoro::Task<> load(QString scope);
    // Fetches the lists. A refusal by the service changes nothing and is thrown; without an
    // answer (or with one that is not a jobs list) `offline` is set and nothing is thrown.
    QCoro::Task<> refresh(Api &api);
    // The first record with this id among the runs, the waiting jobs and the board.
    std::optional<Json> byId(qint64 id) const;
    // The next fresh reply only learns the board and announces nothing.
    void quietNext() { m_first = true; }

    // A refresh every 30 seconds and a location ping every 60, both first one period from now.
    // Starting again replaces the running timers.
    void start(Api &api);
    void stop();
    bool running() const { return bool(m_pollTimer); }

    // Sends one location fix while the partner carries work; every failure is swallowed.
    QCoro::Task<> sendLocation(Api &api);

    // One location fix, or an empty one. Replaceable (tests, other fix sources); `_gps` at first.
    QCoro::Task<LocationFix> locate() { return m_locate(); }
    void setLocate(Locate locate) { m_locate = std::move(locate); }

    // Takes a reply into the store, whole or not at all: throws std::invalid_argument, changing
    // nothing, when a list holds something other than records or a board id is not a number.
    // Used by `load` (cached) and `refresh`; public for the fuzz target and the benchmarks.
    void _apply(Json reply, bool cached = false);

Q_SIGNALS:
    void changed();
    void newJobsChanged();

private:
    QCoro::Task<LocationFix> _gps();
    QCoro::Task<> _refreshQuietly(Api &api);
    QString _key() const;

    Prefs &m_prefs;
    Clock &m_clock;
    Locator &m_locator;
    Locate m_locate;

    QList<Json> m_runs, m_waiting, m_board, m_codes, m_pickups;
    Json m_cash;
    bool m_loaded = false;
    bool m_offline = false;
    QString m_scope;
    int m_newJobs = 0;
    quint64 m_revision = 0;
    QSet<qint64> m_seen;
    bool m_first = true;
    std::optional<QString> m_startedWith; // the token the timers were started under
    std::unique_ptr<RepeatingTimer> m_pollTimer;
    std::unique_ptr<RepeatingTimer> m_pingTimer;
};
