// The entry point of the application library, called by the host once it has made the window
// and the engine. This is the whole interface between the two deliverables.
#pragma once

class QQmlEngine;
class QQuickWindow;

#define DROPLINE_APP_ENTRY "dropline_app_main"

// `argv` holds the program's arguments without the program path, as UTF-8; the application does
// not read them. Returns 0 when start-up has begun; the application puts its root item into the
// window's content when start-up is done, and ends the event loop with 1 if it cannot.
using DroplineAppMain = int (*)(QQmlEngine *engine, QQuickWindow *window, int argc, const char *const *argv);
