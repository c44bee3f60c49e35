#include "jobs.h"

#include "api/api.h"
#include "core/detach.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/prefs.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <QPointer>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

const QString kJobsPath = QStringLiteral("/api/v1/delivery/jobs");
const QString kLocationPath = QStringLiteral("/api/v1/delivery/location");
constexpr auto kRefreshEvery = 30s;
constexpr auto kPingEvery = 60s;
constexpr auto kFixLimit = 15s;

Json noCash() {
    return Json{{"amount", 0}, {"orders", 0}};
}

// A list member of the reply: missing or null is an empty list; every element must be a record.
QList<Json> _list(Json &reply, const char *name) {
    QList<Json> list;
    if (!reply.is_object())
        return list;
    const auto it = reply.find(name);
    if (it == reply.end() || it->is_null())
        return list;
    if (!it->is_array())
        throw std::invalid_argument(std::string("the jobs reply's ") + name + " is not a list");
    list.reserve(qsizetype(it->size()));
    for (Json &element : *it) {
        if (!element.is_object())
            throw std::invalid_argument(std::string("the jobs reply's ") + name + " holds a non-record");
        list.append(std::move(element));
    }
    return list;
}

} // namespace

Jobs::Jobs(Prefs &prefs, Clock &clock, Locator &locator, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_clock(clock), m_locator(locator),
      m_locate([this] { return _gps(); }), m_cash(noCash()) {}

Jobs::~Jobs() = default;

QString Jobs::_key() const {
    return QStringLiteral("delivery.jobs.") + m_scope;
}

void Jobs::setNewJobs(int count) {
    if (count == m_newJobs)
        return;
    m_newJobs = count;
    Q_EMIT newJobsChanged();
}

QCoro::Task<> Jobs::load(QString scope) {
    if (m_scope != scope)
        ++m_revision;
    m_scope = std::move(scope);
    m_runs.clear();
    m_waiting.clear();
    m_board.clear();
    m_codes.clear();
    m_pickups.clear();
    m_cash = noCash();
    m_loaded = false;
    m_seen.clear();
    m_first = true;
    try {
        if (const auto stored = m_prefs.getString(_key())) {
            if (auto record = parseObject(stored->toUtf8()))
                _apply(std::move(*record), true);
        }
    } catch (const std::exception &e) {
        // A broken saved record leaves the store empty until the first refresh.
        qCInfo(lcData) << "saved jobs not used:" << e.what();
    }
    Q_EMIT changed();
    co_return;
}

void Jobs::_apply(Json reply, bool cached) {
    // Everything is read and checked first, so a bad reply leaves the store as it was.
    static constexpr std::array<const char *, 5> names = {"runs", "waiting", "board", "codes", "pickups"};
    std::array<QList<Json>, 5> lists;
    for (std::size_t i = 0; i < names.size(); ++i)
        lists[i] = _list(reply, names[i]);
    QList<qint64> ids;
    ids.reserve(lists[2].size());
    for (const Json &job : lists[2]) {
        const auto id = idOf(job);
        if (!id)
            throw std::invalid_argument("a board job without a numeric id");
        ids.append(*id);
    }
    const Json *cash = member(reply, "cash");
    Json newCash = cash && cash->is_object() ? *cash : noCash();
    if (newCash != m_cash || lists[0] != m_runs || lists[1] != m_waiting || lists[2] != m_board ||
        lists[3] != m_codes || lists[4] != m_pickups)
        ++m_revision;
    m_cash = std::move(newCash);
    m_runs = std::move(lists[0]);
    m_waiting = std::move(lists[1]);
    m_board = std::move(lists[2]);
    m_codes = std::move(lists[3]);
    m_pickups = std::move(lists[4]);
    m_loaded = true;

    if (!cached) {
        QSet<qint64> fresh;
        for (const qint64 id : ids) {
            if (!m_seen.contains(id))
                fresh.insert(id);
        }
        if (!m_first && !fresh.isEmpty())
            setNewJobs(m_newJobs + int(fresh.size()));
        m_first = false;
    }
    for (const qint64 id : ids)
        m_seen.insert(id);
}

QCoro::Task<> Jobs::refresh(Api &api) {
    const QPointer<Jobs> self(this);
    const QString askedFor = m_scope;
    std::optional<Json> reply;
    try {
        // A page from a Wi-Fi portal instead of the lists is no answer: the saved lists stay.
        reply = co_await api.get(kJobsPath, Api::Expect::Record);
    } catch (const ApiException &) {
        throw; // the caller decides; nothing here changes
    } catch (const std::exception &e) {
        qCInfo(lcData) << "jobs not refreshed:" << e.what();
    }
    // A reply that arrives after the store moved to another partner is not this partner's work.
    if (!self || m_scope != askedFor)
        co_return;
    bool taken = false;
    if (reply) {
        try {
            (*reply)["_at"] = toStd(m_clock.nowUtc().toString(Qt::ISODateWithMs));
            const std::string text = reply->dump(-1, ' ', false, Json::error_handler_t::replace);
            _apply(std::move(*reply));
            taken = true;
            try {
                m_prefs.setString(_key(), fromStd(text));
            } catch (const PrefsError &) {
            }
        } catch (const std::exception &e) {
            qCInfo(lcData) << "jobs reply not taken:" << e.what();
        }
    }
    m_offline = !taken;
    Q_EMIT changed();
}

std::optional<Json> Jobs::byId(qint64 id) const {
    for (const QList<Json> *list : {&m_runs, &m_waiting, &m_board}) {
        for (const Json &record : *list) {
            if (idOf(record) == id)
                return record;
        }
    }
    return std::nullopt;
}

QCoro::Task<> Jobs::_refreshQuietly(Api &api) {
    try {
        co_await refresh(api);
    } catch (const std::exception &) {
        // From the timer a refusal is ignored; the home shell deals with the session itself.
    }
}

void Jobs::start(Api &api) {
    stop();
    // The timers work for the partner signed in now: a tick under another sign-in does nothing
    // (the session's guard stops them; this covers the moment in between).
    m_startedWith = api.token();
    m_pollTimer = m_clock.repeat(kRefreshEvery, [this, &api] {
        if (api.token() == m_startedWith)
            startDetached(_refreshQuietly(api), "jobs refresh");
    });
    m_pingTimer = m_clock.repeat(kPingEvery, [this, &api] {
        if (api.token() == m_startedWith)
            startDetached(sendLocation(api), "location ping");
    });
}

void Jobs::stop() {
    m_pollTimer.reset();
    m_pingTimer.reset();
}

QCoro::Task<> Jobs::sendLocation(Api &api) {
    // Only work in hand counts: the open board and the codes do not.
    if (m_runs.isEmpty() && m_waiting.isEmpty() && m_pickups.isEmpty())
        co_return;
    LocationFix fix;
    try {
        fix = co_await locate();
    } catch (const std::exception &) {
        co_return;
    }
    if (fix.empty() || !std::isfinite(fix.lat) || !std::isfinite(fix.lng))
        co_return;
    Json body = Json::object();
    body["lat"] = fix.lat;
    body["lng"] = fix.lng;
    try {
        co_await api.postJson(kLocationPath, std::move(body));
    } catch (const std::exception &e) {
        qCInfo(lcData) << "location not sent:" << e.what();
    }
}

QCoro::Task<LocationFix> Jobs::_gps() {
    Locator &locator = m_locator; // the platform outlives the store; `this` is not used after a wait
    try {
        if (!locator.serviceEnabled())
            co_return LocationFix{};
        LocationPermission permission = locator.permission();
        if (permission == LocationPermission::Denied)
            permission = co_await locator.requestPermission();
        if (permission != LocationPermission::Granted)
            co_return LocationFix{};
        co_return co_await locator.position(kFixLimit);
    } catch (const std::exception &e) {
        qCInfo(lcData) << "no location fix:" << e.what();
    }
    co_return LocationFix{};
}
