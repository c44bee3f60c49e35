#include "pickup_screen.h"

#include "api/api.h"
#include "core/detach.h"
#include "data/jobs.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "proof_sheets.h"

PickupScreen::PickupScreen(DeliveryApp &app, qint64 id, QObject *parent)
    : OrderPage(app, id, QStringLiteral("pickups"), "pickup", _stored(app.context().jobs.pickups(), id),
                parent) {
    followStore();
    startDetached(_load(), "fetching a return pickup");
}

QString PickupScreen::storeState() const {
    if (!app())
        return {};
    const std::optional<Json> stored = _stored(app()->context().jobs.pickups(), id());
    return stored ? QStringLiteral("pickups:") + text(*stored, "status") : QString();
}

// Walks from the end, so the later of two entries with the same id wins: for ids 7, 9, 7 and id 7
// it returns the third entry. Without a match the page starts with no record.
std::optional<Json> PickupScreen::_stored(const QList<Json> &pickups, qint64 id) {
    for (auto it = pickups.crbegin(); it != pickups.crend(); ++it) {
        if (idOf(*it) == id)
            return *it;
    }
    return std::nullopt;
}

QString PickupScreen::title() const {
    const QString returnNo = record() ? text(*record(), "return_no") : QString();
    return returnNo.isEmpty() ? t(QStringLiteral("Return pickup")) : returnNo;
}

QString PickupScreen::name() const {
    return record() ? text(*record(), "name") : QString();
}

QString PickupScreen::returnTitle() const {
    return t(QStringLiteral("Collect a return — give no money"));
}

QString PickupScreen::reasonText() const {
    const QString reason = record() ? text(*record(), "reason") : QString();
    return reason.isEmpty() ? QString() : t(QStringLiteral("Reason")) + QStringLiteral(": ") + reason;
}

// Follows code_sent in the record, so the wording changes when the fetch after _sendCode() brings
// a record that has it set.
QString PickupScreen::sendCodeTitle() const {
    return t(record() && flag(*record(), "code_sent")
                 ? QStringLiteral("Send the code again")
                 : QStringLiteral("At the door: send the pickup code to the customer"));
}

QString PickupScreen::sendCodeSubtitle() const {
    return t(
        QStringLiteral("The customer tells you the code when they hand the goods over — that is the proof."));
}

QString PickupScreen::itemsHead() const {
    return itemsHeading(t(QStringLiteral("Items to collect")));
}

QString PickupScreen::fromOrder() const {
    const QString orderNo = record() ? text(*record(), "order_no") : QString();
    return orderNo.isEmpty() ? QString() : t(QStringLiteral("From order")) + QLatin1Char(' ') + orderNo;
}

QString PickupScreen::doneText() const {
    return t(QStringLiteral("Collected — enter code"));
}

void PickupScreen::collected() {
    if (!busy())
        startDetached(_collected(), "recording a return pickup");
}

QCoro::Task<> PickupScreen::_collected() {
    if (!app() || busy())
        co_return;
    const QPointer<PickupScreen> self(this);
    DeliveryApp &root = *app();
    Navigator &notices = root.context().navigator;
    Api &api = root.context().api;
    Jobs &jobs = root.context().jobs;
    const QString where = path(QStringLiteral("/done"));

    const std::optional<DeliverProof> proof = co_await openDeliverSheet(root, 0.0, true);
    if (!proof || !self)
        co_return;
    setBusy(true);
    FormFields fields{{QStringLiteral("otp"), proof->otp}};
    if (proof->at.present) {
        fields.append({QStringLiteral("lat"), textForm(Json(proof->at.lat)).value_or(QString())});
        fields.append({QStringLiteral("lng"), textForm(Json(proof->at.lng)).value_or(QString())});
    }
    FormFiles files;
    if (proof->photo)
        files.append({QStringLiteral("photo"), *proof->photo});

    bool recorded = false;
    QString notice;
    try {
        co_await api.upload(where, std::move(fields), std::move(files));
        recorded = true;
        notice = t(QStringLiteral("Collected ✓ Bring it to the store."));
    } catch (const ApiException &refused) {
        notice = t(refused.message);
    } catch (const std::exception &) {
        notice = t(QStringLiteral("No signal — move to where there is signal, then confirm again."));
    }
    notices.notify(notice);
    if (recorded) {
        leaving(); // the refresh below no longer lists it
        try {
            co_await jobs.refresh(api);
        } catch (const std::exception &) {
        }
    }
    if (!self)
        co_return;
    setBusy(false);
    if (recorded)
        closePage();
}
