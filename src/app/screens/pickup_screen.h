// The page of one return pickup: goods a customer gives back, collected at the door and brought
// to the store. It shows who and where, why the goods come back and which items to take, sends
// the pickup code on request, and records the collection with the code, a photo and the
// location. Unlike a delivery, the record is sent at once and nothing is kept when it cannot be.
#pragma once

#include "order_page.h"

#include <qqmlregistration.h>

class PickupScreen : public OrderPage {
    Q_OBJECT
    QML_NAMED_ELEMENT(PickupController)
    QML_UNCREATABLE("made by the jobs tab for one return pickup")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString returnTitle READ returnTitle NOTIFY changed)
    // "Reason: …", empty without a reason.
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)
    Q_PROPERTY(QString sendCodeTitle READ sendCodeTitle NOTIFY changed)
    Q_PROPERTY(QString sendCodeSubtitle READ sendCodeSubtitle NOTIFY changed)
    Q_PROPERTY(QString itemsHead READ itemsHead NOTIFY changed)
    // "From order …", empty without an order number.
    Q_PROPERTY(QString fromOrder READ fromOrder NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
public:
    // Shows the jobs store's pickup with this id at once and starts fetching the service's.
    PickupScreen(DeliveryApp &app, qint64 id, QObject *parent = nullptr);

    QString title() const;
    QString name() const;
    QString returnTitle() const;
    QString reasonText() const;
    QString sendCodeTitle() const;
    QString sendCodeSubtitle() const;
    QString itemsHead() const;
    QString fromOrder() const;
    QString doneText() const;

    // "Collected — enter code".
    Q_INVOKABLE void collected();

    // The deliver sheet in pickup mode, then the upload; the page closes once it is recorded.
    QCoro::Task<> _collected();

    // The last of the jobs store's pickups whose id is `id`.
    static std::optional<Json> _stored(const QList<Json> &pickups, qint64 id);

protected:
    // "pickups" and the status while the jobs store lists the pickup.
    QString storeState() const override;
};
