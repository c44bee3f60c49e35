// Haptic feedback and the system alert sound: what the home shell plays when new jobs appear.
#pragma once

#include <memory>

class AlertSound;
class QTemporaryFile;

class Feedback {
public:
    virtual ~Feedback() = default;
    // A heavy haptic impulse; a desktop without a vibration motor does nothing.
    virtual void heavyImpact() = 0;
    // The short alert sound of the device.
    virtual void alertSound() = 0;
};

// Desktop feedback: no haptics; the alert is a short two-note chime made once, on first use,
// and played through the default audio output (by the media module, loaded then). Without an
// output or the module the call does nothing.
class SoundFeedback final : public Feedback {
public:
    SoundFeedback();
    ~SoundFeedback() override;
    void heavyImpact() override {}
    void alertSound() override;

private:
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<AlertSound> m_sound;
};
