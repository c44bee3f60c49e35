// What the job page and the return pickup page have in common: one record of the service, shown at
// once from the jobs store and replaced by the service's fuller record when the fetch answers; the
// header with its address line and the Call and Map buttons; the item list with its quantities;
// the send-code step; the busy flag that keeps a second action from starting; and the page
// closing itself through the navigator.
#pragma once

#include "core/json.h"

#include <optional>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QVariantList>

class DeliveryApp;
class Navigator;

class OrderPage : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DeliveryApp *app READ app CONSTANT)
    // The navigator's request of this page; learnt when the page is pushed with this controller.
    Q_PROPERTY(int request READ request WRITE setRequest NOTIFY requestChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    // Shown in place of the body while there is no record; empty while it loads.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // A fetch is under way (the pull-down indicator).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    // The customer's number as the record has it, shown beside the name to select and dial on
    // a phone: many desktops have nothing that makes a call.
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(bool showCall READ showCall NOTIFY changed)
    Q_PROPERTY(bool showMap READ showMap NOTIFY changed)
    Q_PROPERTY(QString callText READ callText NOTIFY changed)
    Q_PROPERTY(QString mapText READ mapText NOTIFY changed)
    // Each row: {"name", "reason", "qty"}, "qty" already with its "× ".
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
public:
    DeliveryApp *app() const { return m_app; }
    qint64 id() const { return m_id; }
    int request() const { return m_request; }
    void setRequest(int request);
    const std::optional<Json> &record() const { return m_record; }
    bool hasRecord() const { return m_record.has_value(); }
    QString errorText() const;
    bool busy() const { return m_busy; }
    bool loading() const { return m_loads > 0; }
    QString address() const;
    QString phone() const;
    bool showCall() const;
    bool showMap() const;
    QString callText() const;
    QString mapText() const;
    QVariantList items() const;

    // The view's actions.
    Q_INVOKABLE void load();
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void call();
    Q_INVOKABLE void openMap();

    // Fetches the record; a refusal is kept as the error text, no answer changes nothing. A
    // fetch the partner `asked` for (pull, F5) ends with a word when it fails: the refusal while
    // a record is shown (without one its text is in the middle of the page), or that the service
    // could not be reached.
    QCoro::Task<> _load(bool asked = false);
    // Asks the service to send the code to the customer, tells the partner how it went, then
    // fetches the record again (it now says the code was sent).
    QCoro::Task<> _sendCode();

    // The quantity of an item as shown after "× ": whole numbers without decimals, others with
    // at most three, trailing zeros dropped; a missing or unreadable quantity is 0.
    static QString _qty(const Json &item);
    // `address`, `city` and `pincode`, those that are not empty, joined by ", ".
    static QString _address(const Json &record);
    // A hand-over code as a card: {"key", "icon", "title", "code"}, the title by its kind.
    // `place` is the code's place among the store's codes; it keys a code without an id.
    static QVariantMap _codeCard(const Json &code, qsizetype place);

Q_SIGNALS:
    void requestChanged();
    void changed();
    void busyChanged();
    void loadingChanged();

protected:
    // `kind` is the service's collection ("jobs", "pickups"), `key` the reply's member holding
    // the record ("job", "pickup").
    OrderPage(DeliveryApp &app, qint64 id, QString kind, const char *key, std::optional<Json> record,
              QObject *parent);

    QString path(const QString &tail = {}) const;
    // `title` + " (" + the record's `count` + ")"; the list's length when the record has no count.
    QString itemsHeading(const QString &title) const;
    Navigator &navigator() const;
    void setBusy(bool on);
    // The number or link that nothing here could open, offered to copy.
    void _offerCopy(const QString &why, const QString &value);
    void notify(const QString &text) const;
    // Closes this page when it is shown; the page that opened it goes on from there.
    void closePage();

    // What the jobs store says of this order now: the list it is in and its status, "" when it
    // is in none. Each page says it for its own kind of record.
    virtual QString storeState() const = 0;
    // From now on, when a refresh of the jobs store shows the order in another state (the
    // counter took the pickup code, it was delivered or taken away elsewhere), the page fetches
    // its record again instead of showing what is over. Called once the page is made.
    void followStore();
    // The page's own action has ended the order and it closes: the store's news is its own doing.
    void leaving() { m_leaving = true; }

private:
    QPointer<DeliveryApp> m_app;
    qint64 m_id;
    QString m_kind;
    const char *m_key;
    std::optional<Json> m_record;
    QString m_error; // the service's refusal, as it sent it
    int m_request = 0;
    int m_loads = 0;
    bool m_busy = false;
    QString m_storeState; // storeState() when last looked at
    bool m_leaving = false;
};
