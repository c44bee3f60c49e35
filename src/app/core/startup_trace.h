// The start-up trace: each step of start-up logged with the time of the monotonic clock, so a
// benchmark that started the process on the same clock can tell how long each step took. Off
// unless the category "delivery.startup" is enabled for information
// (QT_LOGGING_RULES="delivery.startup.info=true").
#pragma once

#include <QLoggingCategory>

class QQuickWindow;

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Logs "<step> <milliseconds of the monotonic clock>".
void traceStartup(const char *step);
// Logs when the window's first frame has been synchronised and when it has been swapped.
void traceFirstFrame(QQuickWindow *window);
