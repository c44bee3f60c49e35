#include "velk_registry.h"

#include "core/detach.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "velk_content.h"
#include "velk_http.h"

#include <algorithm>
#include <QPointer>

namespace {

const QString kRegistryKey = QStringLiteral("velk.registry");

} // namespace

VelkRegistry::VelkRegistry(VelkHttp &http, Prefs &prefs, VelkContent &content,
                           std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent), m_http(http), m_prefs(prefs), m_content(content), m_limit(limit) {}

const QList<VelkApp> &VelkRegistry::apps() const {
    return m_apps ? *m_apps : builtInVelkApps();
}

void VelkRegistry::setVelkApps(QList<VelkApp> list) {
    if (!list.isEmpty())
        m_apps = std::move(list);
}

// Returns a copy, so the result stays valid when a later registry replaces the list.
std::optional<VelkApp> VelkRegistry::velkAppById(const QString &id) const {
    for (const VelkApp &app : apps()) {
        if (app.id == id)
            return app;
    }
    return std::nullopt;
}

QCoro::Task<> VelkRegistry::ensureVelkRegistry() {
    if (m_loaded)
        co_return;
    if (!m_loading) {
        // Must exist before the load starts, because _loadCached reads it and may run to its end
        // within the call below.
        m_loading.emplace();
        startDetached(_loadCached(), "loading the app registry");
    }
    const Deferred<bool> loading = *m_loading;
    co_await loading;
}

QCoro::Task<> VelkRegistry::_loadCached() {
    try {
        if (const std::optional<QString> saved = m_prefs.getString(kRegistryKey))
            _apply(*saved);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "device copy of the registry not read:" << e.what();
    }
    m_loaded = true;
    const Deferred<bool> loading = *m_loading;
    // The run's one background fetch and the content sync, neither awaited.
    startDetached(refreshVelkRegistry(), "fetching the app registry");
    startDetached(m_content.refreshVelkContent(), "content sync");
    loading.resolve(true);
    co_return;
}

QCoro::Task<bool> VelkRegistry::refreshVelkRegistry(bool force) {
    if (!force) {
        // A stored false counts too: after a failed fetch, unforced callers get false until a
        // forced one succeeds.
        if (m_lastResult)
            co_return *m_lastResult;
        if (m_fetch) {
            const Deferred<bool> underway = *m_fetch;
            co_return co_await underway;
        }
    }
    const Deferred<bool> underway;
    m_fetch = underway;
    // A forced fetch may overtake one under way. If number 2 starts while 1 runs, the end of 1
    // finds 1 != 2 and leaves m_fetch to 2.
    const int serial = ++m_fetchSerial;
    QPointer<VelkRegistry> self(this);
    const bool accepted = co_await _fetch();
    if (self) {
        m_lastResult = accepted;
        if (serial == m_fetchSerial)
            m_fetch.reset();
    }
    // Resolved through the local copy, so waiters are answered even when the registry was
    // destroyed during the fetch.
    underway.resolve(accepted);
    co_return accepted;
}

QCoro::Task<bool> VelkRegistry::_fetch() {
    QPointer<VelkRegistry> self(this);
    try {
        const VelkReply reply = co_await m_http.get(m_http.freshUrl(QStringLiteral("/static/velk-apps.json")),
                                                    m_limit, VelkCeiling::registry);
        if (!self || reply.status != 200)
            co_return false;
        const std::optional<QString> text = decodeUtf8Strictly(reply.body);
        if (!text || !_apply(*text))
            co_return false;
        m_prefs.setString(kRegistryKey, *text);
        co_return true;
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "registry not fetched:" << e.what();
    }
    co_return false;
}

bool VelkRegistry::_apply(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    const std::optional<Json> document = parseObject(utf8);
    const Json *rows = document ? member(*document, "apps") : nullptr;
    if (!rows || !rows->is_array() ||
        !std::all_of(rows->begin(), rows->end(), [](const Json &row) { return row.is_object(); }))
        return false;
    QList<VelkApp> list;
    list.reserve(qsizetype(rows->size()));
    for (const Json &row : *rows) {
        std::optional<VelkApp> app = VelkApp::fromJson(row);
        // One unreadable row rejects the whole document, and the current catalogue stays as it
        // was.
        if (!app)
            return false;
        list << std::move(*app);
    }
    // An empty or one-row registry is a broken publication, never the family.
    if (list.size() < 2)
        return false;
    const auto isSelf = [](const VelkApp &app) { return app.id == velkSelfId(); };
    // Runs after the size check, so the added row cannot lift a one-row registry to two. The
    // built-in catalogue has to hold this app's own row, as the found element is copied directly.
    if (std::none_of(list.begin(), list.end(), isSelf)) {
        const QList<VelkApp> &builtIn = builtInVelkApps();
        list << *std::find_if(builtIn.begin(), builtIn.end(), isSelf);
    }
    setVelkApps(std::move(list));
    // Raised after the list is in place, so that listeners reading apps() see the new catalogue.
    ++m_version;
    Q_EMIT velkRegistryVersionChanged();
    return true;
}
