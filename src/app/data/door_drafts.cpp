#include "door_drafts.h"

namespace {

QString keyOf(const QString &scope, qint64 oid) {
    return scope + QLatin1Char('#') + QString::number(oid);
}

} // namespace

DoorDraft DoorDrafts::get(const QString &scope, qint64 oid) const {
    return m_drafts.value(keyOf(scope, oid));
}

void DoorDrafts::keep(const QString &scope, qint64 oid, DoorDraft draft) {
    if (draft.empty())
        drop(scope, oid);
    else
        m_drafts.insert(keyOf(scope, oid), std::move(draft));
}

void DoorDrafts::drop(const QString &scope, qint64 oid) {
    m_drafts.remove(keyOf(scope, oid));
}
