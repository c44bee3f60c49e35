// The platform facilities of one run, made once at start-up and handed down to everything else.
#pragma once

#include "clipboard.h"
#include "clock.h"
#include "desktop_notifier.h"
#include "feedback.h"
#include "file_picker.h"
#include "folders.h"
#include "lifecycle.h"
#include "locator.h"
#include "photo_picker.h"
#include "prefs.h"
#include "processes.h"
#include "secret_store.h"
#include "url_opener.h"
#include "window_attention.h"

#include <memory>
#include <QString>

// What the application reports about its own build.
struct VersionInfo {
    QString version;
    int buildNumber = 0;
};

struct Platform {
    VersionInfo version;
    std::unique_ptr<Folders> folders;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Lifecycle> lifecycle;
    std::unique_ptr<Locator> locator;
    std::unique_ptr<Feedback> feedback;
    std::unique_ptr<FilePicker> files;
    std::unique_ptr<PhotoPicker> photos; // the camera/image picker
    std::unique_ptr<Processes> processes;
    std::unique_ptr<WindowAttention> window; // the window's focus, its taskbar entry
    std::unique_ptr<DesktopNotifier> notifier;
};

class QQmlEngine;
class QWindow;

// Builds the facilities of this device. Each one that cannot be made is reported with one line
// on standard error that names it, and a stand-in that fails every call takes its place, so the
// rest of start-up goes on without it. The pickers show their views in `window` through
// `engine`; without a window they pick nothing.
Platform registerPlatform(QWindow *window, QQmlEngine *engine = nullptr);
