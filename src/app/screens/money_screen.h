// The money tab's controller: the cash the partner carries back to the store, a gig partner's
// earnings and the security deposit, fetched from the service when the tab is built and on every
// pull-down. Nothing is kept on the device; a failed refresh leaves the last good data shown.
#pragma once

#include "core/json.h"
#include "screen_controller.h"

#include <optional>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QVariantList>

class DeliveryApp;

class MoneyScreen : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(MoneyController)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    // The text shown in place of the content while there is no data; empty while it loads.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

    Q_PROPERTY(QString cashTitle READ cashTitle NOTIFY changed)
    Q_PROPERTY(QString cashAmount READ cashAmount NOTIFY changed)
    Q_PROPERTY(bool cashHeld READ cashHeld NOTIFY changed)
    Q_PROPERTY(QString cashNote READ cashNote NOTIFY changed)
    // Each row: {"title", "sub", "amount"}.
    Q_PROPERTY(QVariantList cashRows READ cashRows NOTIFY changed)
    Q_PROPERTY(QString cashHint READ cashHint NOTIFY changed)

    Q_PROPERTY(bool showEarnings READ showEarnings NOTIFY changed)
    // Each card: {"label", "value", "icon", "tint"}; tint is "", "amber" or "mint".
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QString earningsTitle READ earningsTitle NOTIFY changed)
    Q_PROPERTY(QString earningsEmpty READ earningsEmpty NOTIFY changed)
    // Each row: {"title", "sub", "amount", "state", "paid"}.
    Q_PROPERTY(QVariantList earningsRows READ earningsRows NOTIFY changed)

    Q_PROPERTY(bool showDeposit READ showDeposit NOTIFY changed)
    Q_PROPERTY(QString depositTitle READ depositTitle NOTIFY changed)
    Q_PROPERTY(QString depositState READ depositState NOTIFY changed)
    Q_PROPERTY(QString depositNote READ depositNote NOTIFY changed)
    Q_PROPERTY(bool showPay READ showPay NOTIFY changed)
    Q_PROPERTY(QString payText READ payText NOTIFY changed)
public:
    explicit MoneyScreen(QObject *parent = nullptr);
    explicit MoneyScreen(DeliveryApp &app, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasData() const { return m_data.has_value(); }
    QString errorText() const;

    QString cashTitle() const;
    QString cashAmount() const;
    bool cashHeld() const;
    QString cashNote() const;
    QVariantList cashRows() const;
    QString cashHint() const;

    bool showEarnings() const;
    QVariantList stats() const;
    QString earningsTitle() const;
    QString earningsEmpty() const;
    QVariantList earningsRows() const;

    bool showDeposit() const;
    QString depositTitle() const;
    QString depositState() const;
    QString depositNote() const;
    bool showPay() const;
    QString payText() const;

    // The view's actions: fetch again (on build and pull-down), open the deposit's payment link.
    Q_INVOKABLE void load();
    // The tab has come into view: fetches again when the jobs store changed since the last fetch
    // (a cash delivery, say), so the cash to hand back never disagrees with the jobs tab's.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void pay();

    QCoro::Task<> _load();

Q_SIGNALS:
    void changed();
    void loadingChanged();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    Json part(const char *name) const;
    QString depositLink() const;

    std::optional<Json> m_data;
    QString m_error; // in English, as the service or the tab wrote it: translated when read
    bool m_loading = false;
    std::optional<quint64> m_fetchedAt; // the jobs store's revision when the last fetch began
};
