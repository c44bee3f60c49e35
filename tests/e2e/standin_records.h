// Reading the records of the stand-in and of the application's stores in end-to-end tests: a
// record's id, and the first record of a list with a member of a given text.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

inline qint64 idIn(const Json &record) {
    return idOf(record).value_or(0);
}

// The first record in `list` with this member text; an empty object when there is none.
template <typename List> Json findBy(const List &list, const char *name, const QString &value) {
    for (const Json &record : list)
        if (text(record, name) == value)
            return record;
    return Json::object();
}
