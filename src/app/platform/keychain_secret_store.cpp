#include "keychain_secret_store.h"

#include "core/log.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Runs one keychain job to its end. The plain-text fallback of the library is never allowed.
template <typename JobT> QCoro::Task<std::unique_ptr<JobT>> run(std::unique_ptr<JobT> job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

[[noreturn]] void unavailable(const QKeychain::Job &job) {
    // The error text names the failing backend; it never holds the secret.
    qCInfo(lcPlatform) << "protected store unavailable:" << job.errorString();
    throw SecretStoreUnavailable(job.errorString().toStdString());
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    job = co_await run(std::move(job));
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        unavailable(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString secret) {
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(secret);
    job = co_await run(std::move(job));
    if (job->error() != QKeychain::NoError)
        unavailable(*job);
}

QCoro::Task<> KeychainSecretStore::remove(QString key) {
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    job = co_await run(std::move(job));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        unavailable(*job);
}
