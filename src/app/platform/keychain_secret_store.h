// SecretStore on the system keyring (Credential Manager on Windows, Secret Service on Linux).
#pragma once

#include "secret_store.h"

class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service) : m_service(std::move(service)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};
