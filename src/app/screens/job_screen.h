// The page of one delivery: the customer and where to go, the cash to collect, a proof that waits
// on this device, the order's hand-over codes, the items and the store's notes. While the order is
// out for delivery it sends the customer's code, takes the proof of delivery through the deliver
// sheet into the proof queue, or reports why it could not be delivered.
#pragma once

#include "order_page.h"
#include "proof_sheets.h"

#include <qqmlregistration.h>

class JobScreen : public OrderPage {
    Q_OBJECT
    QML_NAMED_ELEMENT(JobController)
    QML_UNCREATABLE("made by the jobs tab for one order")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(bool cod READ cod NOTIFY changed)
    Q_PROPERTY(QString cashText READ cashText NOTIFY changed)
    // "" without a queued proof, "waiting" while it waits to be sent, "refused" once refused.
    Q_PROPERTY(QString proofState READ proofState NOTIFY changed)
    Q_PROPERTY(QString proofTitle READ proofTitle NOTIFY changed)
    Q_PROPERTY(QString proofSubtitle READ proofSubtitle NOTIFY changed)
    Q_PROPERTY(QString redoText READ redoText NOTIFY changed)
    // The hand-over codes of this order: {"key", "icon", "title", "code"}.
    Q_PROPERTY(QVariantList codes READ codes NOTIFY changed)
    Q_PROPERTY(bool showCollect READ showCollect NOTIFY changed)
    Q_PROPERTY(QString collectTitle READ collectTitle NOTIFY changed)
    Q_PROPERTY(QString collectSubtitle READ collectSubtitle NOTIFY changed)
    Q_PROPERTY(bool showSendCode READ showSendCode NOTIFY changed)
    Q_PROPERTY(QString sendCodeTitle READ sendCodeTitle NOTIFY changed)
    Q_PROPERTY(QString sendCodeSubtitle READ sendCodeSubtitle NOTIFY changed)
    Q_PROPERTY(QString itemsHead READ itemsHead NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    // The bottom bar: out for delivery and no proof waiting.
    Q_PROPERTY(bool showActions READ showActions NOTIFY changed)
    Q_PROPERTY(QString failText READ failText NOTIFY changed)
    Q_PROPERTY(QString deliverText READ deliverText NOTIFY changed)
    // The "Not delivered yet" dialog: its title, the store's message and its one button.
    Q_PROPERTY(QString refusalTitle READ refusalTitle NOTIFY changed)
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(QString okText READ okText NOTIFY changed)
public:
    // Shows the jobs store's record for `id` at once and starts fetching the service's.
    JobScreen(DeliveryApp &app, qint64 id, QObject *parent = nullptr);

    QString title() const;
    QString name() const;
    bool cod() const;
    QString cashText() const;
    QString proofState() const;
    QString proofTitle() const;
    QString proofSubtitle() const;
    QString redoText() const;
    QVariantList codes() const;
    bool showCollect() const;
    QString collectTitle() const;
    QString collectSubtitle() const;
    bool showSendCode() const;
    QString sendCodeTitle() const;
    QString sendCodeSubtitle() const;
    QString itemsHead() const;
    QString notes() const;
    bool showActions() const;
    QString failText() const;
    QString deliverText() const;
    QString refusalTitle() const;
    QString refusal() const;
    QString okText() const;

    // The view's actions.
    Q_INVOKABLE void deliver();
    Q_INVOKABLE void fail();
    // "Do it again": takes the refused proof out of the queue and opens the deliver sheet with
    // its code, cash tick, photo and location, so a wrong digit is corrected, not typed anew.
    Q_INVOKABLE void redo();

    // The deliver sheet, then the queue: the proof is on the device before anything is sent.
    QCoro::Task<> _deliver();
    // The fail dialog's reason, sent to the service.
    QCoro::Task<> _fail();
    QCoro::Task<> _redo();

protected:
    // The list of the jobs store that holds the order ("runs", "waiting", "board") and its status.
    QString storeState() const override;

private:
    bool dispatched() const;
    std::optional<Json> proof() const;

    QString m_refusal;    // the store's message of the last refused delivery, as it sent it
    LocationFix m_keptAt; // the location of the last refused proof, for the next try on this page
};
