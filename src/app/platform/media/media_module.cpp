// The module `media`: the application's use of QtMultimedia (see platform/media.h), loaded on first
// use so that a start-up loads neither QtMultimedia nor the sound system's libraries.
#include "platform/media.h"
#include "platform/module_export.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace {

// Holds one QSoundEffect for its whole life, so the file is set once and play() only starts it.
class SoundEffectAlert final : public AlertSound {
public:
    SoundEffectAlert(const QString &file, float volume) {
        m_sound.setSource(QUrl::fromLocalFile(file));
        m_sound.setVolume(volume);
    }
    void play() override { m_sound.play(); }

private:
    QSoundEffect m_sound;
};

// Desktop cameras seldom say which way they face; a rear one is taken when one says so.
QCameraDevice preferredCamera() {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice &camera : cameras)
        if (camera.position() == QCameraDevice::BackFace)
            return camera;
    // With no camera at all this is a null device.
    return QMediaDevices::defaultVideoInput();
}

// Joins a camera and an image capture through one session and forwards their signals to the
// caller's events. All three events must be set, because calling an empty std::function throws.
class SessionCamera final : public CameraCapture {
public:
    explicit SessionCamera(Events events) : m_events(std::move(events)), m_camera(preferredCamera()) {
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        // The sender is also the context object, so each connection ends together with the member
        // that emits it.
        QObject::connect(&m_capture, &QImageCapture::readyForCaptureChanged, &m_capture,
                         [this](bool ready) { m_events.readyChanged(ready); });
        QObject::connect(&m_capture, &QImageCapture::imageCaptured, &m_capture,
                         [this](int, const QImage &image) { m_events.captured(image); });
        QObject::connect(&m_capture, &QImageCapture::errorOccurred, &m_capture,
                         [this](int, QImageCapture::Error, const QString &why) { m_events.failed(why); });
        // Capture errors and camera errors share one handler, so failed may be called more than
        // once.
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera,
                         [this](QCamera::Error, const QString &why) { m_events.failed(why); });
    }
    bool ready() const override { return m_capture.isReadyForCapture(); }
    void setViewfinder(QObject *videoOutput) override { m_session.setVideoOutput(videoOutput); }
    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    // Returns before the picture exists; the photo or the error arrives later through the signals
    // connected above.
    void capture() override { m_capture.capture(); }

private:
    Events m_events; // first made, last gone: what the others report goes to it
    QCamera m_camera;
    QImageCapture m_capture;
    // Declared last and so destroyed first, while the camera and the capture it points to still
    // exist.
    QMediaCaptureSession m_session;
};

class MultimediaMedia final : public Media {
public:
    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }
    std::unique_ptr<AlertSound> alertSound(const QString &file, float volume) override {
        return std::make_unique<SoundEffectAlert>(file, volume);
    }
    std::unique_ptr<CameraCapture> camera(CameraCapture::Events events) override {
        return std::make_unique<SessionCamera>(std::move(events));
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so that it matches the string in
// DROPLINE_MEDIA_ENTRY by which the application looks it up.
extern "C" DROPLINE_MODULE_EXPORT Media *dropline_media() {
    // Made on the first call and kept by the module; callers share the pointer and cannot delete
    // it, as the destructor of Media is protected.
    static MultimediaMedia media;
    return &media;
}
