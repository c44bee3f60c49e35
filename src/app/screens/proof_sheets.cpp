#include "proof_sheets.h"

#include "delivery_app.h"

#include <cmath>

QVariantMap DeliverProof::toResult() const {
    QVariantMap result{{QStringLiteral("otp"), otp}, {QStringLiteral("at"), QVariantMap{}}};
    if (photo)
        result.insert(QStringLiteral("photo"), QVariantMap{{QStringLiteral("filename"), photo->filename},
                                                           {QStringLiteral("path"), photo->path}});
    if (at.present)
        result.insert(QStringLiteral("at"), QVariantMap{{QStringLiteral("lat"), at.lat},
                                                        {QStringLiteral("lng"), at.lng},
                                                        {QStringLiteral("acc"), at.acc}});
    return result;
}

std::optional<DeliverProof> DeliverProof::fromResult(const QVariant &result) {
    if (result.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = result.toMap();
    if (!map.contains(QStringLiteral("otp")))
        return std::nullopt;
    DeliverProof proof;
    proof.otp = map.value(QStringLiteral("otp")).toString().trimmed();
    const QVariantMap photo = map.value(QStringLiteral("photo")).toMap();
    if (!photo.value(QStringLiteral("path")).toString().isEmpty())
        proof.photo = UploadFile{photo.value(QStringLiteral("filename")).toString(),
                                 photo.value(QStringLiteral("path")).toString()};
    const QVariantMap at = map.value(QStringLiteral("at")).toMap();
    bool hasLat = false, hasLng = false;
    const double lat = at.value(QStringLiteral("lat")).toDouble(&hasLat);
    const double lng = at.value(QStringLiteral("lng")).toDouble(&hasLng);
    if (hasLat && hasLng) {
        bool hasAcc = false;
        const double acc = at.value(QStringLiteral("acc")).toDouble(&hasAcc);
        proof.at = LocationFix::at(lat, lng, hasAcc ? acc : std::nan(""));
    }
    return proof;
}

// TODO(deliver sheet): the sheet's own controller replaces this plain request object.
QCoro::Task<std::optional<DeliverProof>> openDeliverSheet(DeliveryApp &app, double amount, bool pickup) {
    QObject request;
    request.setProperty("amount", amount);
    request.setProperty("pickup", pickup);
    const QVariant result = co_await app.context().navigator.openSheet(QStringLiteral("DeliverSheet"), &request);
    co_return DeliverProof::fromResult(result);
}

QCoro::Task<std::optional<QString>> openFailDialog(DeliveryApp &app) {
    const QVariant result = co_await app.context().navigator.openDialog(QStringLiteral("FailDialog"));
    const QString reason = result.toString().trimmed();
    co_return reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
}
