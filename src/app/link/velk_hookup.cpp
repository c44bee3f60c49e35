#include "velk_hookup.h"

#include "velk_signals.h"

void hookUpVelk(Session &, VelkSignals &) {
    // Incoming delivery links ("signin", "jobs", "money", "me") are not received yet; the two
    // values stay nothing, which is what every screen expects without a link.
}
