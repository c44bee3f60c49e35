/*
 * Fetches single positions from QtPositioning and derives the permission from how earlier requests
 * ended. In position() a fix, an error or a timer resolves the outcome that the coroutine waits
 * for. An access error there raises m_refusals and a valid fix clears it; permission() and
 * requestPermission() only interpret that count together with m_askedAgain.
 */
#include "geo_locator.h"

#include "core/deferred.h"
#include "core/log.h"

#include <QGeoPositionInfoSource>
#include <QTimer>
#include <QVariantMap>
#include <variant>

namespace {

// Linux location services (geoclue) refuse clients that do not name their desktop entry.
const QString kDesktopId = QStringLiteral("kalivo-delivery");

using Outcome = std::variant<QGeoPositionInfo, QGeoPositionInfoSource::Error>;

} // namespace

GeoLocator::GeoLocator() = default;
GeoLocator::~GeoLocator() = default;

QGeoPositionInfoSource *GeoLocator::source() {
    // Made on first use, so a start-up never waits for the location service.
    if (!m_sourceTried) {
        // Set before the attempt, so a device without a service is remembered and neither the
        // creation nor the log line is repeated.
        m_sourceTried = true;
        const QVariantMap parameters{{QStringLiteral("desktopId"), kDesktopId}};
        m_source.reset(QGeoPositionInfoSource::createDefaultSource(parameters, nullptr));
        if (!m_source)
            qCInfo(lcPlatform) << "no location service on this device";
    }
    return m_source.get();
}

bool GeoLocator::serviceEnabled() {
    QGeoPositionInfoSource *s = source();
    return s && s->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

LocationPermission GeoLocator::permission() {
    // Without a refusal so far the answer is Granted, even when no position was ever requested.
    if (m_refusals == 0)
        return LocationPermission::Granted;
    if (m_refusals == 1 && !m_askedAgain)
        return LocationPermission::Denied;
    return LocationPermission::DeniedForever;
}

QCoro::Task<LocationPermission> GeoLocator::requestPermission() {
    // The next request is the question; its answer decides.
    if (permission() == LocationPermission::Denied) {
        // The count stays at 1, so from here permission() gives DeniedForever until a fix arrives.
        // The Granted returned below is what lets the caller make its one further request.
        m_askedAgain = true;
        co_return LocationPermission::Granted;
    }
    co_return permission();
}

QCoro::Task<LocationFix> GeoLocator::position(std::chrono::milliseconds limit) {
    QGeoPositionInfoSource *s = source();
    if (!s)
        throw LocationError("no location service");
    s->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);

    // Answers are taken from the event loop (queued), never inside the source's own signal.
    Deferred<Outcome> outcome;
    const auto onFix = QObject::connect(
        s, &QGeoPositionInfoSource::positionUpdated, s,
        [outcome](const QGeoPositionInfo &info) { outcome.resolve(info); }, Qt::QueuedConnection);
    const auto onError = QObject::connect(
        s, &QGeoPositionInfoSource::errorOccurred, s,
        [outcome](QGeoPositionInfoSource::Error error) { outcome.resolve(error); }, Qt::QueuedConnection);
    // Our own limit as well: a source that never answers must not hold the caller.
    QTimer::singleShot(limit, s, [outcome] { outcome.resolve(QGeoPositionInfoSource::UpdateTimeoutError); });
    // Requested only after the handlers are connected, so that no answer is missed. The source
    // gets the same limit in milliseconds and may report the timeout itself.
    s->requestUpdate(int(limit.count()));

    const Outcome result = co_await outcome;
    // The connections hang on the source, which outlives this call; left in place, they would pile
    // up with each request.
    QObject::disconnect(onFix);
    QObject::disconnect(onError);

    if (const auto *error = std::get_if<QGeoPositionInfoSource::Error>(&result)) {
        if (*error == QGeoPositionInfoSource::AccessError) {
            // Only an access error counts as a refusal; a timeout or a failed service leaves the
            // permission as it was.
            ++m_refusals;
            throw LocationError("location access denied");
        }
        throw LocationError(*error == QGeoPositionInfoSource::UpdateTimeoutError ? "no fix in time"
                                                                                 : "location service failed");
    }
    const auto &info = std::get<QGeoPositionInfo>(result);
    if (!info.isValid() || !info.coordinate().isValid())
        throw LocationError("the location service gave no position");
    // Reset only after the validity check, so an invalid position does not clear earlier refusals.
    m_refusals = 0;
    m_askedAgain = false;
    const double acc = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                           ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                           : std::nan("");
    co_return LocationFix::at(info.coordinate().latitude(), info.coordinate().longitude(), acc);
}
