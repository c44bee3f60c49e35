// Hooks the family of apps up at start-up: the link subsystem learns to read the signed-in
// partner's own profile values, and incoming links are handled in the background, reaching the
// screens through VelkSignals. Returns at once.
#pragma once

class Session;
class VelkLink;

void hookUpVelk(Session &session, VelkLink &link);
