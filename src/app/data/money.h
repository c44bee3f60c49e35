// Money and time texts: rupee amounts with Indian digit grouping, and moments as clock times and
// dates in Indian Standard Time whatever the device's own time zone. Small pure functions that
// never fail on the service's values.
#pragma once

#include "core/json.h"

#include <optional>
#include <QDateTime>
#include <QString>

// A number from a JSON value: a number as it is; anything else by its text form (null is the
// empty text), parsed as a decimal number with surrounding spaces ignored; 0 when that fails.
double toD(const Json &value);
// `toD` of a record's member; 0 when the record lacks it.
double toD(const Json &record, const char *name);

// "₹" and the amount with Indian grouping (1,23,45,678), two decimals unless they are .00, "-"
// in front of a negative amount. A value that is not a finite number gives "₹—", an amount that
// cannot be told, rather than a wrong one.
QString money(double x);

// The moment as Indian Standard Time (UTC+05:30): its date and time are India's wall clock.
QDateTime ist(const QDateTime &moment);
// An ISO-8601 date and time in IST; nothing when the text is not one. A text with "Z" or an
// offset is taken in that zone, one without as the device's local time.
std::optional<QDateTime> istOf(const QString &text);
std::optional<QDateTime> istOf(const Json &value);

// "HH:MM" and "DD-MM" of istOf(text), or an empty text.
QString hm(const QString &text);
QString hm(const Json &value);
QString dm(const QString &text);
QString dm(const Json &value);
