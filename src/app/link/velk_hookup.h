// Hooks up incoming links at start-up. Returns at once; links are handled in the background
// and reach the screens through VelkSignals.
#pragma once

class Session;
struct VelkSignals;

void hookUpVelk(Session &session, VelkSignals &links);
