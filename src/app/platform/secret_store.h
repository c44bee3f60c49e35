// Protected per-user storage for the one secret of the application, the bearer token.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// No protected store is available on this device (no keyring, locked, refused). The caller then
// keeps the secret in memory only; it is never written anywhere in plain text.
class SecretStoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Nothing when no secret is stored under `key`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString secret) = 0;
    // Removing a secret that is not there succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
};
