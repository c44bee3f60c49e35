#include "keychain_secret_store.h"

#include "core/log.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QDBusConnection>
#endif

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Here the keyring answers on the session bus. The toolkit connects to that bus once for its
// accessibility bridge, and that connection is kept; when it failed there is no bus, and the
// keyring library would only try again to start one (a process launched and waited for, on the
// window's thread, for every call).
bool keyringReachable() { return QDBusConnection::sessionBus().isConnected(); }
#else
bool keyringReachable() { return true; }
#endif

void requireKeyring() {
    if (keyringReachable())
        return;
    qCInfo(lcPlatform) << "protected store unavailable: no session bus";
    throw SecretStoreUnavailable("no session bus");
}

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
    requireKeyring();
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
    requireKeyring();
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(secret);
    job = co_await run(std::move(job));
    if (job->error() != QKeychain::NoError)
        unavailable(*job);
}

QCoro::Task<> KeychainSecretStore::remove(QString key) {
    requireKeyring();
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    job = co_await run(std::move(job));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        unavailable(*job);
}
