// The location service of the device through QtPositioning.
#pragma once

#include "locator.h"

#include <memory>

class QGeoPositionInfoSource;

// Qt 6.4 has no permission API: the system asks the partner, if it asks at all, when a position
// is requested. So a refusal (AccessError) of the first request counts as denied, asking again
// lets exactly one more request through, and a refusal after that is denied for good for this
// run. A fix that arrives resets it all.
class GeoLocator final : public Locator {
public:
    GeoLocator();
    ~GeoLocator() override;

    bool serviceEnabled() override;
    LocationPermission permission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<LocationFix> position(std::chrono::milliseconds limit) override;

private:
    QGeoPositionInfoSource *source();

    std::unique_ptr<QGeoPositionInfoSource> m_source;
    bool m_sourceTried = false;
    int m_refusals = 0;
    bool m_askedAgain = false;
};
