/*
 * Computes the alert chime as a WAV in memory, writes it to a temporary file and has the media
 * module play that file by name. The first successful alertSound call keeps both the file and the
 * player, so later calls only play.
 */
#include "feedback.h"

#include "media.h"

#include <cmath>
#include <numbers>
#include <QByteArray>
#include <QTemporaryFile>
#include <QtEndian>

namespace {

constexpr int kRate = 22050;

void put16(QByteArray &out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}
void put32(QByteArray &out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// Two short notes (880 Hz, then 1320 Hz) with soft edges, as a 16-bit mono WAV file.
QByteArray chime() {
    QByteArray samples;
    const auto note = [&samples](double hz, double seconds) {
        const int n = int(kRate * seconds);
        for (int i = 0; i < n; ++i) {
            // The gain rises over the first 0.01 s (220.5 samples) and falls over the last 0.03 s,
            // which avoids clicks. At sample 110 it is about 0.5.
            const double edge = std::min({1.0, i / (0.01 * kRate), (n - i) / (0.03 * kRate)});
            const double v = 0.35 * edge * std::sin(2 * std::numbers::pi * hz * i / kRate);
            put16(samples, quint16(qint16(v * 32767)));
        }
    };
    note(880, 0.12);
    note(1320, 0.18);
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus the samples.
    put32(wav, quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, kRate);
    put32(wav, kRate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.append("data");
    put32(wav, quint32(samples.size()));
    return wav + samples;
}

} // namespace

SoundFeedback::SoundFeedback() = default;
SoundFeedback::~SoundFeedback() = default;

void SoundFeedback::alertSound() {
    if (!m_sound) {
        Media *const sounds = media();
        if (!sounds)
            return;
        m_file = std::make_unique<QTemporaryFile>();
        m_file->setFileTemplate(m_file->fileTemplate() + QStringLiteral(".wav"));
        // Flushed because the player opens the file by name. After a failure m_sound stays null,
        // so the next call tries again.
        if (!m_file->open() || m_file->write(chime()) < 0 || !m_file->flush())
            return;
        m_sound = sounds->alertSound(m_file->fileName(), 0.8f);
    }
    m_sound->play();
}
