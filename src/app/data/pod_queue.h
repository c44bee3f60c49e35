// The proofs of delivery waiting on this device to be sent, kept per partner scope. A proof is
// on disk, with its own copy of the door photo, before anything is sent; it leaves the queue
// only once the service has recorded it, or when the partner replaces or removes it. Only the
// store's refusal of the proof itself (a 4xx) marks it refused.
#pragma once

#include "api/api.h"
#include "core/json.h"
#include "platform/locator.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QObject>

class Clock;
class Folders;
class Prefs;
class RepeatingTimer;

class PodQueue : public QObject {
    Q_OBJECT

public:
    using OnSent = std::function<void(QList<qint64>)>;

    PodQueue(Prefs &prefs, Clock &clock, Folders &folders, QObject *parent = nullptr);
    ~PodQueue() override;

    // The entries, oldest first. Each is a record: uid, oid, order_no, otp, lat, lng, photo,
    // made_at, error (and code once refused).
    const QList<Json> &items() const { return m_items; }
    const QString &scope() const { return m_scope; }
    bool busy() const { return m_busy; }

    // Switches to a partner's stored queue; a stored queue that is not a list of records is
    // not used.
    QCoro::Task<> load(QString scope);
    // Queues a proof. When it returns, the entry and its photo copy are on the device. A newer
    // proof replaces every older one of the same order.
    QCoro::Task<> add(LocationFix at, qint64 oid, QString orderNo, QString otp,
                      std::optional<UploadFile> photo);
    QCoro::Task<> remove(QString uid);
    // The first entry of this order, waiting or refused.
    std::optional<Json> forOrder(qint64 oid) const;
    // Entries not refused.
    int waiting() const;
    // Sends the waiting entries in order; gives the order ids the service took in this pass.
    // A pass already running makes this return an empty list at once.
    QCoro::Task<QList<qint64>> sendAll(Api &api);

    // Every 20 seconds, while entries wait, sends them and calls `onSent` when any went.
    void startAuto(Api &api, OnSent onSent);
    void stopAuto();
    bool autoRunning() const { return bool(m_timer); }

Q_SIGNALS:
    void changed();
    // The service refused the proof of this order in a send pass; the entry now carries its
    // message.
    void refused(qint64 oid);

private:
    // A refusal that says nothing about the proof itself: it is sent again by a later pass.
    static bool _failingForNow(int status);
    bool _save();
    void _drop(const QString &path);
    bool _isOwnCopy(const QString &path);
    QString _copyPhoto(const QString &uid, const QString &source);
    QCoro::Task<> _autoPass(Api &api, OnSent onSent);

    Prefs &m_prefs;
    Clock &m_clock;
    Folders &m_folders;
    QList<Json> m_items;
    QString m_scope;
    bool m_busy = false;
    std::unique_ptr<RepeatingTimer> m_timer;
};
