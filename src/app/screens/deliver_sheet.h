// The deliver sheet's controller: the proof at the customer's door. It holds what the partner
// typed, ticked and photographed and where the device is, computes every text and state the
// sheet shows, and gives the proof when confirmed. It sends nothing itself.
#pragma once

#include "api/api.h"
#include "data/door_drafts.h"
#include "platform/locator.h"

#include <functional>
#include <optional>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QUrl>
#include <QVariantMap>

class DeliveryApp;

class DeliverSheet : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeliverSheetController)
    QML_UNCREATABLE("opened by the delivery pages")
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool collected READ collected WRITE setCollected NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString codeLabel READ codeLabel NOTIFY changed)
    // Only when there is cash to collect: "I have collected ₹…".
    Q_PROPERTY(bool showCash READ showCash CONSTANT)
    Q_PROPERTY(QString cashText READ cashText NOTIFY changed)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    Q_PROPERTY(bool takingPhoto READ takingPhoto NOTIFY changed)
    Q_PROPERTY(QString photoText READ photoText NOTIFY changed)
    Q_PROPERTY(QString photoHint READ photoHint NOTIFY changed)
    Q_PROPERTY(QString photoIcon READ photoIcon NOTIFY changed)
    Q_PROPERTY(QString photoTint READ photoTint NOTIFY changed) // "" (the accent) or "mint"
    // The photo taken, for its preview; empty without one.
    Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY changed)
    Q_PROPERTY(LocationState locationState READ locationState NOTIFY changed)
    Q_PROPERTY(QString locationText READ locationText NOTIFY changed)
    Q_PROPERTY(QString locationIcon READ locationIcon NOTIFY changed)
    Q_PROPERTY(QString locationTint READ locationTint NOTIFY changed) // "amber" or "mint"
    // Location off: the row asks again when pressed, and says how to turn it on once asking
    // again did not help.
    Q_PROPERTY(bool canRetryLocation READ canRetryLocation NOTIFY changed)
    Q_PROPERTY(QString locationHint READ locationHint NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
public:
    enum class LocationState { Finding, Off, Noted };
    Q_ENUM(LocationState)
    using TakePhoto = std::function<QCoro::Task<std::optional<UploadFile>>()>;

    // `amount` is the cash to collect (0 when nothing); `pickup` chooses the return-pickup wording.
    DeliverSheet(DeliveryApp &app, double amount, bool pickup, QObject *parent = nullptr);

    double amount() const { return m_amount; }
    bool pickup() const { return m_pickup; }

    QString code() const { return m_code; }
    void setCode(const QString &code);
    bool collected() const { return m_collected; }
    void setCollected(bool collected);
    // At least 4 characters of code without the blanks around it, and the cash ticked when there
    // is cash to collect. Neither the photo nor the location is needed.
    bool canConfirm() const;

    QString title() const;
    QString codeLabel() const;
    bool showCash() const { return m_amount > 0; }
    QString cashText() const;
    bool hasPhoto() const { return m_photo.has_value(); }
    const std::optional<UploadFile> &photo() const { return m_photo; }
    bool takingPhoto() const { return m_takingPhoto; }
    QString photoText() const;
    QString photoHint() const;
    QString photoIcon() const;
    QString photoTint() const;
    QUrl photoUrl() const;
    LocationState locationState() const { return m_location; }
    const LocationFix &location() const { return m_fix; }
    QString locationText() const;
    QString locationIcon() const;
    QString locationTint() const;
    bool canRetryLocation() const { return m_location == LocationState::Off && !m_ended; }
    QString locationHint() const;
    QString confirmText() const;

    // Starts with what the partner entered at this door before: the code, the cash tick (when
    // there is cash to collect) and the photo (while its file is still there); and with the
    // location a refused proof already had, which is then not looked up again.
    void keep(const DoorDraft &draft, const LocationFix &at);
    // What the partner has entered now, to keep with the order.
    DoorDraft entered() const { return {m_code, m_collected, m_photo}; }
    // The sheet is shown: the location lookup starts, without waiting for it.
    void begin();
    // The sheet is gone: a location or photo that arrives later is dropped.
    void end();
    bool ended() const { return m_ended; }

    // Replaces the way a photo is taken (tests, other sources); `_camera` at first.
    void setTakePhoto(TakePhoto takePhoto) { m_takePhoto = std::move(takePhoto); }

    // The view's photo row: takes a photo; one that comes replaces any earlier one.
    Q_INVOKABLE void takePhoto();
    // The view's location row while the location is off: asks the device for it again.
    Q_INVOKABLE void retryLocation();
    // What the sheet closes with when confirmed: the form of DeliverProof::toResult().
    Q_INVOKABLE QVariantMap result() const;

    QCoro::Task<> _takePhoto();
    QCoro::Task<> _locate();
    // Asks the device's camera/image picker for the door photo: "door.jpg", or none.
    QCoro::Task<std::optional<UploadFile>> _camera();

Q_SIGNALS:
    void changed();

private:
    QPointer<DeliveryApp> m_app;
    const double m_amount;
    const bool m_pickup;
    QString m_code;
    bool m_collected = false;
    std::optional<UploadFile> m_photo;
    bool m_takingPhoto = false;
    LocationState m_location = LocationState::Finding;
    LocationFix m_fix;
    bool m_askedAgain = false; // the partner asked for the location again
    bool m_ended = false;
    TakePhoto m_takePhoto;
};
