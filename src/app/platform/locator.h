// The device's location service as the stores need it: is it switched on, may the application
// use it, and one position fix within a time limit.
#pragma once

#include <chrono>
#include <cmath>
#include <QCoroTask>
#include <stdexcept>

// One position of the device: latitude and longitude in degrees and the accuracy radius in
// metres, or empty when no fix could be had.
struct LocationFix {
    double lat = 0;
    double lng = 0;
    double acc = 0; // NaN when the location service did not say
    bool present = false;

    static LocationFix at(double lat, double lng, double acc) { return {lat, lng, acc, true}; }
    bool empty() const { return !present; }
};

// What the partner allowed. Asking again after DeniedForever changes nothing.
enum class LocationPermission { Granted, Denied, DeniedForever };

// The position could not be had: no fix within the time limit, or the service failed.
class LocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Locator {
public:
    virtual ~Locator() = default;

    // False when the device has no location service or it is switched off.
    virtual bool serviceEnabled() = 0;
    virtual LocationPermission permission() = 0;
    // Asks the partner once; gives the permission as it stands afterwards.
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One fix with the best accuracy the device offers; throws LocationError when none comes
    // within `limit` or the service fails.
    virtual QCoro::Task<LocationFix> position(std::chrono::milliseconds limit) = 0;
};
