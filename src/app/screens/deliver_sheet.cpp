#include "deliver_sheet.h"

#include "core/detach.h"
#include "data/jobs.h"
#include "data/money.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "platform/platform.h"
#include "proof_sheets.h"

#include <QFileInfo>

DeliverSheet::DeliverSheet(DeliveryApp &app, double amount, bool pickup, QObject *parent)
    : QObject(parent), m_app(&app), m_amount(amount), m_pickup(pickup),
      m_takePhoto([this] { return _camera(); }) {
    // The texts go through t() on each call, so a language change only has to announce them again.
    connect(&appLang(), &AppLang::changed, this, &DeliverSheet::changed);
}

void DeliverSheet::setCode(const QString &code) {
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT changed();
}

void DeliverSheet::setCollected(bool collected) {
    if (collected == m_collected)
        return;
    m_collected = collected;
    Q_EMIT changed();
}

bool DeliverSheet::canConfirm() const {
    // A code of " 123 " trims to three characters and is refused, while "1234" passes. An amount
    // of 0 needs no tick; 250 does.
    return m_code.trimmed().size() >= 4 && (m_amount <= 0 || m_collected);
}

QString DeliverSheet::title() const {
    return m_pickup ? t(QStringLiteral("Confirm pickup")) : t(QStringLiteral("Confirm delivery"));
}

QString DeliverSheet::codeLabel() const {
    return m_pickup ? t(QStringLiteral("Pickup code from the customer"))
                    : t(QStringLiteral("Code from the customer"));
}

QString DeliverSheet::cashText() const {
    return showCash() ? QString(t(QStringLiteral("I have collected")) + QLatin1Char(' ') + money(m_amount))
                      : QString();
}

QUrl DeliverSheet::photoUrl() const {
    return m_photo ? QUrl::fromLocalFile(m_photo->path) : QUrl();
}

QString DeliverSheet::photoText() const {
    return m_photo ? t(QStringLiteral("Photo taken")) : t(QStringLiteral("Take a photo at the door"));
}

QString DeliverSheet::photoHint() const {
    return m_pickup ? t(QStringLiteral("What you collected, with its pack and labels."))
                    : t(QStringLiteral("The parcel at the door or in the customer’s hand."));
}

QString DeliverSheet::photoIcon() const {
    return m_photo ? QStringLiteral("check-circle") : QStringLiteral("camera");
}

QString DeliverSheet::photoTint() const {
    return m_photo ? QStringLiteral("mint") : QString();
}

QString DeliverSheet::locationText() const {
    switch (m_location) {
    case LocationState::Finding:
        return t(QStringLiteral("Finding where you are…"));
    case LocationState::Off:
        return t(QStringLiteral("Location is off — turn it on for the proof."));
    case LocationState::Noted:
        break;
    }
    return t(QStringLiteral("Location noted"));
}

QString DeliverSheet::locationIcon() const {
    switch (m_location) {
    case LocationState::Finding:
        return QStringLiteral("my-location");
    case LocationState::Off:
        return QStringLiteral("location-off");
    case LocationState::Noted:
        break;
    }
    return QStringLiteral("location");
}

QString DeliverSheet::locationTint() const {
    return m_location == LocationState::Noted ? QStringLiteral("mint") : QStringLiteral("amber");
}

QString DeliverSheet::locationHint() const {
    if (m_location != LocationState::Off)
        return {};
    if (!m_askedAgain)
        return t(QStringLiteral("Tap to ask for the location again."));
        // Asking again did not help: the system's own switch is off, or the application may not use
        // it. Where to find it depends on the system.
#ifdef Q_OS_WIN
    return t(QStringLiteral(
        "Turn on Location in Windows Settings › Privacy & security › Location, then tap here."));
#else
    return t(QStringLiteral("Turn on location services in this computer’s settings, then tap here."));
#endif
}

QString DeliverSheet::confirmText() const {
    return title();
}

void DeliverSheet::keep(const DoorDraft &draft, const LocationFix &at) {
    m_code = draft.code;
    m_collected = draft.collected && showCash();
    if (draft.photo && QFileInfo::exists(draft.photo->path))
        m_photo = draft.photo;
    if (at.present) {
        m_fix = at;
        m_location = LocationState::Noted;
    }
    Q_EMIT changed();
}

void DeliverSheet::begin() {
    // After Off a further call looks again; a fix already noted is not looked up a second time.
    if (m_location != LocationState::Noted)
        startDetached(_locate(), "deliver sheet location");
}

void DeliverSheet::end() {
    // Running coroutines are not cancelled; they check this flag when they resume.
    m_ended = true;
}

void DeliverSheet::retryLocation() {
    if (!canRetryLocation())
        return;
    m_location = LocationState::Finding;
    m_askedAgain = true;
    Q_EMIT changed();
    startDetached(_locate(), "deliver sheet location, asked again");
}

void DeliverSheet::takePhoto() {
    if (!m_takingPhoto && !m_ended)
        startDetached(_takePhoto(), "door photo");
}

QVariantMap DeliverSheet::result() const {
    return DeliverProof{m_code.trimmed(), m_photo, m_fix}.toResult();
}

QCoro::Task<> DeliverSheet::_takePhoto() {
    // One camera at a time: a second tap while it is open does nothing.
    if (m_takingPhoto || m_ended)
        co_return;
    // The sheet may be destroyed during the wait, and self then turns null; after co_await no
    // member may be touched before that check.
    const QPointer<DeliverSheet> self(this);
    m_takingPhoto = true;
    Q_EMIT changed();
    std::optional<UploadFile> photo;
    try {
        photo = co_await m_takePhoto();
    } catch (const std::exception &) {
        // A camera that fails is as good as no photo: the proof goes without one.
    }
    if (!self)
        co_return;
    m_takingPhoto = false;
    // A cancelled or failed retake gives none and leaves the earlier photo in place.
    if (photo && !m_ended)
        m_photo = std::move(photo);
    Q_EMIT changed();
}

QCoro::Task<> DeliverSheet::_locate() {
    if (!m_app)
        co_return;
    const QPointer<DeliverSheet> self(this);
    LocationFix fix;
    try {
        fix = co_await m_app->context().jobs.locate();
    } catch (const std::exception &) {
        // No fix: the proof goes with an empty location.
    }
    if (!self || m_ended)
        co_return;
    m_fix = fix;
    // Off stands for every empty fix, not just for location being switched off.
    m_location = fix.empty() ? LocationState::Off : LocationState::Noted;
    Q_EMIT changed();
}

QCoro::Task<std::optional<UploadFile>> DeliverSheet::_camera() {
    PhotoPicker *picker = m_app ? m_app->context().platform.photos.get() : nullptr;
    if (!picker)
        co_return std::nullopt;
    const PhotoSize size{1280, 70}; // at most 1280 pixels wide, JPEG quality 70
    std::optional<QString> path;
    try {
        // m_app is read only before this wait; below it only locals are used, so the sheet may go
        // meanwhile.
        path = co_await picker->takePhoto(size);
    } catch (const std::exception &) {
    }
    if (!path || path->isEmpty())
        co_return std::nullopt;
    co_return UploadFile{QStringLiteral("door.jpg"), *path};
}
