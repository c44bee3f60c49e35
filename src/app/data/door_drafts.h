// What the partner has entered at a customer's door and not handed over yet, per order: the
// customer's code, the cash tick and the photo. Kept in memory for the run, with the order, until
// it is delivered or the partner changes it, so a wrong digit or a refusal means correcting the
// code, not asking the customer again. Never written to the device.
#pragma once

#include "api/api.h"

#include <optional>
#include <QHash>
#include <QString>

struct DoorDraft {
    QString code;                    // as typed
    bool collected = false;          // "I have collected …" ticked
    std::optional<UploadFile> photo; // the photo taken, when there is one

    bool empty() const { return code.isEmpty() && !collected && !photo; }
};

class DoorDrafts {
public:
    // The draft of order `oid` of the partner of `scope`; an empty one when there is none.
    DoorDraft get(const QString &scope, qint64 oid) const;
    // Keeps `draft` for the order; an empty one removes what was kept.
    void keep(const QString &scope, qint64 oid, DoorDraft draft);
    // The order is delivered: nothing is kept for it any more.
    void drop(const QString &scope, qint64 oid);

private:
    QHash<QString, DoorDraft> m_drafts; // by scope, "#" and order id
};
