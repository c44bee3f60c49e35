// The history page's controller: the partner's delivered orders, fetched from the service each
// time the page opens and on every pull-down. A failed refresh leaves the last list shown.
#pragma once

#include "core/json.h"
#include "screen_controller.h"

#include <optional>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QVariantList>

class DeliveryApp;

class HistoryScreen : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(HistoryController)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The text shown in place of the list while there is no data; empty while it loads.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The empty state's message, only when a fetch gave an empty list.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // Each row: {"key", "title", "facts", "amount"}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit HistoryScreen(QObject *parent = nullptr);
    explicit HistoryScreen(DeliveryApp &app, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasData() const { return m_deliveries.has_value(); }
    QString title() const;
    QString errorText() const;
    QString emptyText() const;
    QVariantList rows() const;

    // Fetches again (when the page opens and on pull-down).
    Q_INVOKABLE void load();

    QCoro::Task<> _load();

Q_SIGNALS:
    void changed();
    void loadingChanged();

protected:
    void refresh() override;

private:
    std::optional<QList<Json>> m_deliveries;
    QString m_error; // in English, as the service or the page wrote it: translated when read
    bool m_loading = false;
};
