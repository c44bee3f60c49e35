// JSON values compared whole in a test; a mismatch shows both as JSON text.
#pragma once

#include "core/json.h"

#include <QString>
#include <QTest>

#define QCOMPARE_JSON(actual, expected)                                                                      \
    QVERIFY2((actual) == (expected), qPrintable(fromStd(Json(actual).dump()) + QStringLiteral(" != ") +      \
                                                fromStd(Json(expected).dump())))
