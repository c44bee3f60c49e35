#include "proof_sheets.h"

#include "data/door_drafts.h"
#include "data/session.h"
#include "deliver_sheet.h"
#include "delivery_app.h"
#include "fail_dialog.h"

#include <cmath>
#include <memory>

namespace {

// The view may still be on its way out when the wait ends; it lets go of its controller first.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

QVariantMap DeliverProof::toResult() const {
    // "at" goes in as an empty map and is replaced when there is a fix, so the key is present
    // either way.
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
    // The presence of "otp" marks a confirmed sheet, not its content: an empty code still yields a
    // proof.
    if (!map.contains(QStringLiteral("otp")))
        return std::nullopt;
    DeliverProof proof;
    proof.otp = map.value(QStringLiteral("otp")).toString().trimmed();
    const QVariantMap photo = map.value(QStringLiteral("photo")).toMap();
    // A missing photo turns into an empty map with an empty path, so this one test covers both
    // cases.
    if (!photo.value(QStringLiteral("path")).toString().isEmpty())
        proof.photo = UploadFile{photo.value(QStringLiteral("filename")).toString(),
                                 photo.value(QStringLiteral("path")).toString()};
    const QVariantMap at = map.value(QStringLiteral("at")).toMap();
    bool hasLat = false, hasLng = false;
    const double lat = at.value(QStringLiteral("lat")).toDouble(&hasLat);
    const double lng = at.value(QStringLiteral("lng")).toDouble(&hasLng);
    // Both coordinates must be present and numeric: {"lat": 12.5} alone leaves the location in its
    // default state, while 0 and 0 are accepted as a place.
    if (hasLat && hasLng) {
        bool hasAcc = false;
        const double acc = at.value(QStringLiteral("acc")).toDouble(&hasAcc);
        // An unknown accuracy becomes NaN, because 0 would read as a perfect fix.
        proof.at = LocationFix::at(lat, lng, hasAcc ? acc : std::nan(""));
    }
    return proof;
}

QCoro::Task<std::optional<DeliverProof>> openDeliverSheet(DeliveryApp &app, double amount, bool pickup,
                                                          std::optional<qint64> keepFor, LocationFix at) {
    // The sheet's state lives with this wait: it goes when the sheet has gone, and whatever
    // arrives for it after that (a late location fix, a photo) is dropped.
    const std::unique_ptr<DeliverSheet, DeleteLater> sheet(new DeliverSheet(app, amount, pickup));
    DoorDrafts &drafts = app.context().drafts; // lives for the run, beyond the page
    const QString scope = app.context().session.scope();
    sheet->keep(keepFor ? drafts.get(scope, *keepFor) : DoorDraft{}, at);
    sheet->begin();
    const QVariant result =
        co_await app.context().navigator.openSheet(QStringLiteral("DeliverSheet"), sheet.get());
    sheet->end();
    if (keepFor)
        drafts.keep(scope, *keepFor, sheet->entered());
    co_return DeliverProof::fromResult(result);
}

QCoro::Task<std::optional<QString>> openFailDialog(DeliveryApp &app) {
    const std::unique_ptr<FailDialog, DeleteLater> dialog(new FailDialog);
    const QVariant result =
        co_await app.context().navigator.openDialog(QStringLiteral("FailDialog"), dialog.get());
    const QString reason = result.toString().trimmed();
    // An invalid result, an empty text and one of blanks all come out as nullopt; "  late " gives
    // "late".
    co_return reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
}
