// Markup planted in a scene's outside data: every text that reaches the application from the
// service (and so from customers, stores and the maker's shared services) is rewritten to hold
// bold and coloured tags and a picture at a watched address, so a check can tell whether any
// item renders it as rich text or asks that address for the picture.
#pragma once

#include "core/json.h"

#include <QString>

// `text` wrapped in markup that shows bold and red and loads the picture at `address`.
QString plantedText(const QString &text, const QString &address);

// `value` with markup planted in every text a partner may see: strings, and the numbers that
// are shown in their text form (counts, distances, ratings). Members that steer what a screen
// shows or name an address, a time, an id or a code the application compares (`id`, `status`,
// `kind`, `type`, `pos`, colours, links, picture addresses, times) keep their values, so the
// scene shows the same blocks.
Json plantMarkup(const Json &value, const QString &address);
