// The signed-in delivery partner on this device: the bearer token held by the service client
// and the partner's "me" record as the service last described it.
#pragma once

#include "core/json.h"

#include <optional>
#include <QCoroTask>
#include <QObject>

class Api;
class Prefs;
class SecretStore;

class Session : public QObject {
    Q_OBJECT
public:
    Session(Api &api, Prefs &prefs, SecretStore &secrets, QObject *parent = nullptr);

    Api &api() const { return m_api; }
    const std::optional<Json> &me() const { return m_me; }
    bool ready() const { return m_ready; }

    // Partner id, "@" and business; "@" when signed out. Every per-partner device key ends with it.
    QString scope() const;
    QString name() const;
    QString business() const;
    bool partner() const;
    bool online() const;
    bool active() const;
    std::optional<Json> deposit() const;

    // Restores the token and the stored record, then checks the record with the service in the
    // background.
    QCoro::Task<> init();
    // Nothing on success, else the message to show.
    QCoro::Task<std::optional<QString>> signIn(QString link);
    QCoro::Task<bool> refreshMe();
    // The last refreshMe got the partner's record from the service (not the kept one).
    bool lastCheckAnswered() const { return m_lastCheckAnswered; }
    // The service's message when it refused the last refreshMe (it answered, with no record);
    // nothing when it gave the record or could not be reached.
    const std::optional<QString> &lastCheckRefusal() const { return m_lastCheckRefusal; }
    QCoro::Task<std::optional<QString>> setOnline(bool on);
    QCoro::Task<> signOut();

    static QString unreachable();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> _save();
    QCoro::Task<> _restoreToken();

    Api &m_api;
    Prefs &m_prefs;
    SecretStore &m_secrets;
    std::optional<Json> m_me;
    bool m_ready = false;
    bool m_lastCheckAnswered = false;
    std::optional<QString> m_lastCheckRefusal;
};
