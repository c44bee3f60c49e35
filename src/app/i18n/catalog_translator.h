// Routes qsTr() of the QML views through t(), so views and C++ share one catalogue.
#pragma once

#include <QTranslator>

class CatalogTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
    // An "empty" translator is never installed by Qt.
    bool isEmpty() const override { return false; }
};
