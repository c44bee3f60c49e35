// The drawings behind hudIconPath, by family, each family in a file of its own: every icon a
// path on the 24 × 24 grid of icons.h, under the name the views give it.
#pragma once

#include <QPainterPath>
#include <span>

struct HudIconDrawing {
    const char *name;
    QPainterPath (*draw)();
};

// Marks and arrows of the controls and the states they show (icons_marks.cpp).
std::span<const HudIconDrawing> hudMarkIcons();
// The delivery work: vehicles, goods, places, the proof at the door, days and money
// (icons_delivery.cpp).
std::span<const HudIconDrawing> hudDeliveryIcons();
// The partner and the family of apps (icons_partner.cpp).
std::span<const HudIconDrawing> hudPartnerIcons();
