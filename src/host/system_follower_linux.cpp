// Linux: the window manager draws the title bar in the desktop's own theme, and fontconfig's
// fonts are read when the program starts; nothing to follow.
#include "system_follower.h"

class SystemFollower::Filter {};

SystemFollower::SystemFollower(QWindow &) {}

SystemFollower::~SystemFollower() = default;
