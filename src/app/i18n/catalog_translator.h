// Routes qsTr() of the application's QML views and of its controls style through t(), so views
// and C++ share one catalogue. Only the application's own files are answered: Qt's own texts (a file dialog's
// buttons) keep their own translations even where the catalogue holds the same English words.
#pragma once

#include <QSet>
#include <QTranslator>

class CatalogTranslator final : public QTranslator {
public:
    // The contexts answered are the names of the views in the application module and of the
    // controls in the `Hud` style (qsTr() in "CameraPage.qml" asks in the context "CameraPage").
    explicit CatalogTranslator(QObject *parent = nullptr);
    // Leaves the application's translators before its own members go: another thread (the
    // network's, for its error texts) may be inside translate(), and the toolkit's removal in
    // ~QTranslator would only come after the contexts had been destroyed.
    ~CatalogTranslator() override;
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
    // An "empty" translator is never installed by Qt.
    bool isEmpty() const override { return false; }

private:
    QSet<QByteArray> m_contexts;
};
