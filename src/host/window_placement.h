// Where the host window goes: its whole frame, title bar and borders included, on the rectangle
// the program asks for, so the inner area is that rectangle less the frame the window system
// draws around it.
#pragma once

#include <QMargins>
#include <QRect>

// The inner area of a window whose frame covers `frame`. Margins below zero count as none; an
// inner area is never smaller than one unit.
QRect innerGeometry(const QRect &frame, const QMargins &frameMargins);
