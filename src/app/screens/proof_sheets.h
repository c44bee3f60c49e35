// The two small inputs at the end of a delivery road, as the pages that open them see them: the
// deliver sheet gathers the proof at the door (the customer's code, a photo, the location, and
// for cash on delivery the partner's word that the cash is collected); the fail dialog asks why a
// delivery could not be made. Both only return what the partner gave; they send nothing.
#pragma once

#include "api/api.h"
#include "platform/locator.h"

#include <optional>
#include <QCoroTask>
#include <QString>
#include <QVariant>

class DeliveryApp;

// What a confirmed deliver sheet yields.
struct DeliverProof {
    QString otp;                     // the code, without blanks at either end
    std::optional<UploadFile> photo; // "door.jpg", when one was taken
    LocationFix at;                  // empty when the location was off or still being found

    // The form in which the sheet's view closes with it:
    // {"otp": text, "photo": {"filename", "path"} (absent without one), "at": {"lat", "lng", "acc"} or {}}.
    QVariantMap toResult() const;
    // None for anything else than that form (the sheet was dismissed).
    static std::optional<DeliverProof> fromResult(const QVariant &result);
};

// Opens the deliver sheet over the current page and waits for it: `amount` is the cash to collect
// (0 when nothing), `pickup` chooses the return-pickup wording. With `keepFor`, an order id, the
// sheet starts with what the partner entered at that order's door before (DoorDrafts) and leaves
// there what it holds when it closes, however it closes; `at` is a location a refused proof
// already had. None when it was closed without confirming.
QCoro::Task<std::optional<DeliverProof>> openDeliverSheet(DeliveryApp &app, double amount, bool pickup,
                                                          std::optional<qint64> keepFor = std::nullopt,
                                                          LocationFix at = {});

// Opens the fail dialog and waits for the reason: a fixed reason in its English wording, or the
// partner's own trimmed text. None when cancelled.
QCoro::Task<std::optional<QString>> openFailDialog(DeliveryApp &app);
