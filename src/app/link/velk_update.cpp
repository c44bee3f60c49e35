#include "velk_update.h"

#include "core/detach.h"
#include "core/log.h"
#include "platform/folders.h"
#include "platform/lifecycle.h"
#include "platform/prefs.h"
#include "platform/processes.h"
#include "ui/navigator.h"
#include "velk_install.h"
#include "velk_link_text.h"
#include "velk_registry.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

const QString kReadyKey = QStringLiteral("velk.update.ready");
const QString kTriedKey = QStringLiteral("velk.update.tried");

// The update dialog, open until it closes itself; then its progress goes. Takes a plain pointer:
// a guarded pointer passed by value into a coroutine lambda is copied wrongly by GCC 12.
QCoro::Task<> showProgress(Navigator &navigator, VelkUpdateProgress *progress) {
    const QPointer<VelkUpdateProgress> shown(progress);
    co_await navigator.openDialog(QStringLiteral("VelkUpdateDialog"), progress);
    // The progress is a child of the updater and can be destroyed with it while the dialog is
    // still open, hence the guarded pointer.
    if (shown)
        shown->deleteLater();
}

// One dated line in the archive's log (`<archive>.log`), as the install script writes its own.
void logInstallFailure(const QString &zip, const char *why) {
    QFile log(zip + QStringLiteral(".log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    log.write(when.toUtf8() + ' ' + QByteArray(why).replace('\n', ' ') + '\n');
}

} // namespace

void VelkUpdateProgress::setFraction(double fraction) {
    // The text shows whole percents and the bar cannot show finer steps: the thousands of pieces
    // a download arrives in do not make thousands of changes of the dialog.
    const bool moved = !m_fraction || qRound64(*m_fraction * 1000) != qRound64(fraction * 1000) ||
                       (fraction >= 1 && *m_fraction < 1);
    m_fraction = fraction;
    if (moved)
        Q_EMIT changed();
}

void VelkUpdateProgress::finish() {
    // Set after a failed download as well as a good one, since the dialog closes on it either way.
    m_done = true;
    Q_EMIT changed();
}

VelkUpdater::VelkUpdater(VelkRegistry &registry, Prefs &prefs, Folders &folders, Lifecycle &lifecycle,
                         Navigator &navigator, Processes &processes, std::unique_ptr<VelkInstaller> installer,
                         qint64 build, QByteArray publicKey, Limits limits, QObject *parent)
    : QObject(parent), m_registry(registry), m_prefs(prefs), m_folders(folders), m_lifecycle(lifecycle),
      m_navigator(navigator), m_processes(processes), m_installer(std::move(installer)), m_build(build),
      m_publicKey(std::move(publicKey)), m_limits(limits), m_downloads({limits.response, limits.idle}) {}

VelkUpdater::~VelkUpdater() = default;

void VelkUpdater::setVelkUpdateCount(int count) {
    // The signal is sent only on a real change, so setting the same count again does not wake its
    // bindings.
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT velkUpdateCountChanged();
}

VelkArchiveCheck VelkUpdater::_check(const QString &sha256, const QString &sig) const {
    return {sha256, sig, m_publicKey};
}

QString VelkUpdater::_dir() {
    const QString dir = m_folders.updates();
    // mkpath also succeeds when the folder already exists, so the checks below apply to old and
    // new folders alike.
    if (!QDir().mkpath(dir))
        throw VelkDownloadError("updates folder not made");
    const QFileInfo info(dir);
    // Another user's folder (or a link to one) is never used: what it holds could be anything.
    if (info.isSymLink() || !info.isDir() || !velkOwnedByUs(dir))
        throw VelkDownloadError("updates folder not ours");
    // Done on each call, so a folder made earlier with wider rights is narrowed too; on Unix this
    // is mode 0700.
    if (!QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw VelkDownloadError("updates folder not made private");
    return dir;
}

// The registry is loaded before it is refreshed, and the row is looked up after both, so the offer
// comes from the newest data at hand. No row for this application means no offer.
QCoro::Task<std::optional<VelkUpdate>> VelkUpdater::velkSelfUpdate(bool force) {
    co_await m_registry.ensureVelkRegistry();
    co_await m_registry.refreshVelkRegistry(force);
    const std::optional<VelkApp> row = m_registry.velkAppById(velkSelfId());
    if (!row)
        co_return std::nullopt;
    co_return velkOffer(*row, m_build);
}

QCoro::Task<> VelkUpdater::velkCheckForUpdates(QPointer<QObject> context) {
    if (m_checked)
        co_return;
    // Set before the first wait, so a second call during the check returns at once. A call whose
    // context is already gone also uses up the run's one check.
    m_checked = true;
    QPointer<VelkUpdater> self(this);
    if (!context)
        co_return;
    // A waiting archive comes first. True means its installation has started and the application
    // is ending, so nothing new is looked up.
    const bool installing = co_await _pendingWindows(context);
    if (!self || installing)
        co_return;
    const std::optional<VelkUpdate> offer = co_await velkSelfUpdate(false);
    if (!self)
        co_return;
    // The count follows the offer, not the download: it stays 1 when the download below fails.
    setVelkUpdateCount(offer ? 1 : 0);
    if (!offer || !context)
        co_return;
    const VelkUpdate wanted = *offer;
    const std::function<void(double)> noProgress;
    QString archive;
    try {
        archive = co_await _download(wanted, noProgress);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not downloaded:" << e.what();
    }
    // The path is empty exactly when the download threw, and then nothing is recorded or hooked.
    if (!self || archive.isEmpty())
        co_return;
    const VelkReadyUpdate ready{wanted.build, archive, wanted.sha256, wanted.sig};
    // The record is written before the hook is set: if the application ends without running its
    // exit hook, the next start can still find the archive through _pendingWindows.
    _rememberReady(ready);
    _installOnExit(ready);
    // Detached, so this check ends without waiting for the partner to answer the notice.
    if (context)
        startDetached(_offerRestart(ready), "restart offer");
}

QCoro::Task<bool> VelkUpdater::runVelkUpdate(QPointer<QObject> context, VelkUpdate offer) {
    if (!offer.isSelf())
        co_return false;
    QPointer<VelkUpdater> self(this);
    // The dialog closes itself when the download ends; the progress lives until it has.
    auto *progress = new VelkUpdateProgress(offer.app.emoji + QLatin1Char(' ') + offer.app.name, this);
    startDetached(showProgress(m_navigator, progress), "update dialog");
    const QPointer<VelkUpdateProgress> watched(progress);
    // Made before the wait: GCC 12 destroys a temporary made inside a co_await expression twice.
    const std::function<void(double)> onProgress = [watched](double fraction) {
        if (watched)
            watched->setFraction(fraction);
    };
    QString archive;
    try {
        archive = co_await _download(offer, onProgress);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not downloaded:" << e.what();
    }
    if (watched)
        watched->finish();
    if (!self)
        co_return false;
    if (archive.isEmpty()) {
        if (context)
            m_navigator.notify(rt(QStringLiteral("Could not download — check your internet connection.")));
        co_return false;
    }
    // The download was good: a failure now is the install's, and said as such.
    try {
        _applyWindows({offer.build, archive, offer.sha256, offer.sig}, true);
        co_return true;
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not started:" << e.what();
    }
    if (context)
        _tellNotInstalled();
    co_return false;
}

void VelkUpdater::_tellNotInstalled() {
    m_navigator.notify(rt(QStringLiteral("Could not install the update — try again later.")));
}

QCoro::Task<> VelkUpdater::_offerRestart(VelkReadyUpdate archive) {
    QPointer<VelkUpdater> self(this);
    const QString text = rt(QStringLiteral("Update downloaded — it installs when you close the app."));
    const QString action = rt(QStringLiteral("Restart now"));
    const bool restart = co_await m_navigator.notifyWithAction(text, action);
    if (!self || !restart)
        co_return;
    try {
        _applyWindows(archive, true);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not started:" << e.what();
        _tellNotInstalled();
    }
}

QCoro::Task<bool> VelkUpdater::_pendingWindows(QPointer<QObject> context) {
    QPointer<VelkUpdater> self(this);
    try {
        const std::optional<QString> stored = m_prefs.getString(kReadyKey);
        const std::optional<Json> record = parseObject(stored.value_or(QStringLiteral("{}")).toUtf8());
        const Json ready = record.value_or(Json::object());
        const VelkReadyUpdate archive{asInteger(member(ready, "build")).value_or(0), text(ready, "path"),
                                      text(ready, "sha256"), text(ready, "sig")};
        if (archive.build > m_build && !archive.path.isEmpty() && QFileInfo(archive.path).isFile() &&
            _inUpdatesFolder(archive.path)) {
            // Started once and did not take: not again at start, only at the next exit.
            if (m_prefs.getInt(kTriedKey) == archive.build)
                co_return false;
            if (context)
                m_navigator.notify(rt(QStringLiteral("Updating to the new version…")));
            co_await QCoro::sleepFor(m_limits.beforeInstall);
            if (!self)
                co_return false;
            try {
                _applyWindows(archive, true);
                co_return true;
            } catch (const std::exception &e) {
                qCInfo(lcLink) << "ready update not installed:" << e.what();
            }
            if (context)
                _tellNotInstalled();
            co_return false;
        }
        _forgetReady();
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "ready update not installed:" << e.what();
    }
    co_return false;
}

void VelkUpdater::_rememberReady(const VelkReadyUpdate &ready) {
    // A failure to record is logged and swallowed: the caller still sets the exit hook, so just
    // the retry at the next start is lost.
    try {
        Json record = {{"build", ready.build}, {"path", toStd(ready.path)}};
        if (!ready.sha256.isEmpty())
            record["sha256"] = toStd(ready.sha256);
        if (!ready.sig.isEmpty())
            record["sig"] = toStd(ready.sig);
        m_prefs.setString(kReadyKey, fromStd(record.dump()));
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "ready update not recorded:" << e.what();
    }
}

void VelkUpdater::_forgetReady() {
    try {
        m_prefs.remove(kReadyKey);
    } catch (const PrefsError &e) {
        qCInfo(lcLink) << "ready update not forgotten:" << e.what();
    }
}

bool VelkUpdater::_inUpdatesFolder(const QString &path) const {
    const QString folder = QFileInfo(m_folders.updates()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(path).canonicalPath() == folder;
}

void VelkUpdater::_applyWindows(const VelkReadyUpdate &archive, bool restart) {
    const QFileInfo file(archive.path);
    const QString zip = file.absoluteFilePath();
    // Only an archive this updater downloaded is installed, logged about or deleted when it is
    // refused: a record naming any other file is not one of its own.
    if (!_inUpdatesFolder(zip))
        throw VelkInstallError("the archive is not in the updates folder");
    try {
        // The try is recorded before anything that can fail: an install that did not take is not
        // started again at the next start (only at the next exit), so a start never loops on it.
        m_prefs.setInt(kTriedKey, archive.build);
        if (!file.isFile() || !velkOwnedByUs(zip))
            throw VelkInstallError("the archive is not there");
        // The archive waited on disk since it was checked: it is checked again right before it runs.
        if (const std::optional<QString> refusal =
                velkArchiveRefusal(zip, _check(archive.sha256, archive.sig)))
            throw VelkArchiveRefused("archive refused: " + refusal->toStdString());
        VelkInstallJob job;
        job.exe = m_processes.executable();
        job.dest = QFileInfo(job.exe).absolutePath();
        job.pid = m_processes.pid();
        job.restart = restart;
        job.folder = file.absolutePath();
        job.work = job.folder + QStringLiteral("/unpacked_delivery");
        job.zip = zip;
        m_installer->prepare(job);
        m_installer->launch(job);
    } catch (const VelkArchiveRefused &e) {
        // Trying it again would fail again: it goes (and with it its install at exit), and the
        // next offer downloads it afresh.
        logInstallFailure(zip, e.what());
        QFile::remove(zip);
        _forgetReady();
        if (m_hooked == zip)
            _installOnExit({});
        throw;
    } catch (const std::exception &e) {
        logInstallFailure(zip, e.what());
        throw;
    }
    // Started: the exit must not start it a second time.
    _installOnExit({});
    if (restart)
        m_lifecycle.endNow(0);
}

void VelkUpdater::_installOnExit(const VelkReadyUpdate &archive) {
    m_hooked = archive.path.isEmpty() ? QString() : QFileInfo(archive.path).absoluteFilePath();
    if (archive.path.isEmpty())
        m_lifecycle.setExitHook({});
    else
        m_lifecycle.setExitHook([this, archive] { _applyWindows(archive, false); });
}

QCoro::Task<QString> VelkUpdater::_download(VelkUpdate offer, std::function<void(double)> onProgress) {
    const QString dir = _dir();
    const VelkArchiveCheck check = _check(offer.sha256, offer.sig);
    co_return co_await m_downloads.download(dir, offer, check, onProgress);
}
