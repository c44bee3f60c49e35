// Selects the Qt Quick Controls style `Hud` for every control of the application. Must run
// before the first control is made.
#pragma once

void selectHudStyle();
