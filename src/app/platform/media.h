// What QtMultimedia does for the application: the alert sound and the camera. It lives in the
// module `media` (platform/media/), loaded the first time a sound is played or a camera looked
// for; these interfaces are all the application and the module share, so the module needs
// nothing of the application library and the application library does not link QtMultimedia.
#pragma once

#include <functional>
#include <memory>
#include <QImage>
#include <QString>

class QObject;

// A short sound from a file, played as often as asked.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};

// One camera with its image capture. Its events arrive on the window's thread.
class CameraCapture {
public:
    struct Events {
        std::function<void(bool ready)> readyChanged; // ready (or no longer) to take a photo
        std::function<void(const QImage &photo)> captured;
        std::function<void(const QString &why)> failed; // the camera or the capture failed
    };
    virtual ~CameraCapture() = default;
    virtual bool ready() const = 0;
    // The QML VideoOutput that shows the live picture; null to show it nowhere.
    virtual void setViewfinder(QObject *videoOutput) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void capture() = 0;
};

class Media {
public:
    // The device reports a camera.
    virtual bool hasCamera() = 0;
    virtual std::unique_ptr<AlertSound> alertSound(const QString &file, float volume) = 0;
    // The rear camera when the device reports one, else the default camera.
    virtual std::unique_ptr<CameraCapture> camera(CameraCapture::Events events) = 0;

protected:
    ~Media() = default; // the module's own, for the run
};

// The module's media, loaded on the first call; null when the module cannot be loaded.
Media *media();

// The module's entry point.
#define DROPLINE_MEDIA_ENTRY "dropline_media"
using MediaEntry = Media *(*)();
