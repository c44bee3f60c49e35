// The catalogue of the family of apps in memory: the registry that the maker's service publishes,
// its device copy (`velk.registry`) so that the catalogue is there without signal, and the
// built-in catalogue until a registry has been accepted.
#pragma once

#include "velk_apps.h"

#include <QCoroTask>
#include <QObject>

#ifndef Q_MOC_RUN
#include "core/deferred.h"
#endif

#include <chrono>
#include <optional>

class Prefs;
class VelkContent;
class VelkHttp;

class VelkRegistry : public QObject {
    Q_OBJECT
    Q_PROPERTY(int velkRegistryVersion READ velkRegistryVersion NOTIFY velkRegistryVersionChanged)
public:
    // `limit` bounds the whole download of the registry.
    VelkRegistry(VelkHttp &http, Prefs &prefs, VelkContent &content,
                 std::chrono::milliseconds limit = std::chrono::seconds(20), QObject *parent = nullptr);

    // Completes once the device copy has been applied. The first call loads it and then starts
    // the run's background fetch and content sync; later calls share that load. Never fails.
    QCoro::Task<> ensureVelkRegistry();
    // Fetches the registry; true when a fresh one was accepted. Without `force` the service is
    // asked at most once per run and later callers get the same result. Never fails.
    QCoro::Task<bool> refreshVelkRegistry(bool force = false);

    // The current catalogue, or the built-in one while no registry has been accepted.
    const QList<VelkApp> &apps() const;
    // Replaces the catalogue; an empty list changes nothing.
    void setVelkApps(QList<VelkApp> list);
    std::optional<VelkApp> velkAppById(const QString &id) const;

    // Raised by one each time a registry is accepted; screens that show the catalogue follow it.
    int velkRegistryVersion() const { return m_version; }

Q_SIGNALS:
    void velkRegistryVersionChanged();

private:
    // Accepts a registry document: an object whose `apps` are all objects, at least two of them.
    // Without a `delivery` row the built-in one is added at the end.
    bool _apply(const QString &text);
    QCoro::Task<> _loadCached();
    QCoro::Task<bool> _fetch();

    VelkHttp &m_http;
    Prefs &m_prefs;
    VelkContent &m_content;
    std::chrono::milliseconds m_limit;
    std::optional<QList<VelkApp>> m_apps;
    int m_version = 0;

    bool m_loaded = false;
    std::optional<Deferred<bool>> m_loading;
    std::optional<bool> m_lastResult;      // of the last completed fetch
    std::optional<Deferred<bool>> m_fetch; // the fetch under way
    int m_fetchSerial = 0;
};
