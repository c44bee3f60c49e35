// The self-update: the offer for this application in the registry, the archive downloaded in the
// background (streamed, resumable, verified), remembered on the device and installed when the
// application closes, or at once when the partner asks; the count of updates the apps button
// shows.
#pragma once

#include "velk_download.h"
#include "velk_offer.h"
#include "velk_verify.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <utility>

class Folders;
class Lifecycle;
class Navigator;
class Prefs;
class Processes;
class VelkInstaller;
class VelkRegistry;

// A downloaded archive waiting to be installed, as `velk.update.ready` records it.
struct VelkReadyUpdate {
    qint64 build = 0;
    QString path;
    QString sha256;
    QString sig;
};

// The progress of a partner-started download, as the update dialog shows it: the title, the
// line of text, the fraction (none while unknown) and the end of the download, when the dialog
// closes itself.
class VelkUpdateProgress : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
public:
    explicit VelkUpdateProgress(QString title, QObject *parent = nullptr)
        : QObject(parent), m_title(std::move(title)) {}
    QString title() const { return m_title; }
    QString text() const { return velkDownloadText(m_fraction); }
    bool known() const { return m_fraction.has_value(); }
    double fraction() const { return m_fraction.value_or(0); }
    bool done() const { return m_done; }
    // A change is told only when the fraction moves by a thousandth or more.
    void setFraction(double fraction);
    void finish();

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    std::optional<double> m_fraction;
    bool m_done = false;
};

class VelkUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(int velkUpdateCount READ velkUpdateCount NOTIFY velkUpdateCountChanged)
public:
    struct Limits {
        std::chrono::milliseconds response{30000}; // until the reply's head arrives
        std::chrono::milliseconds idle{60000};     // without data while the body streams in
        std::chrono::milliseconds beforeInstall{1500};
    };

    // `publicKey` is the maker's Ed25519 key (32 bytes), empty when the build has none.
    VelkUpdater(VelkRegistry &registry, Prefs &prefs, Folders &folders, Lifecycle &lifecycle,
                Navigator &navigator, Processes &processes, std::unique_ptr<VelkInstaller> installer,
                qint64 build, QByteArray publicKey, Limits limits, QObject *parent = nullptr);
    ~VelkUpdater() override;

    // 1 while an offer for this application is known, else 0.
    int velkUpdateCount() const { return m_count; }
    void setVelkUpdateCount(int count);

    // This application's offer in the registry (fetched again when forced), or nothing.
    QCoro::Task<std::optional<VelkUpdate>> velkSelfUpdate(bool force = false);
    // The once-per-run background check; `context` is the apps button, notices show while it is.
    QCoro::Task<> velkCheckForUpdates(QPointer<QObject> context);
    // The partner-started update with its progress dialog, which cannot be dismissed; true when
    // the installation was started (the application then ends). `context` is the apps page.
    QCoro::Task<bool> runVelkUpdate(QPointer<QObject> context, VelkUpdate offer);
    // Downloads the offer's archive (or finds it already there) into the updates folder and
    // verifies it; gives its path. `onProgress` gets fractions when the total is known. Throws.
    QCoro::Task<QString> _download(VelkUpdate offer, std::function<void(double)> onProgress = {});
    // An archive downloaded by an earlier run: installed now (true) unless it was tried already.
    QCoro::Task<bool> _pendingWindows(QPointer<QObject> context);
    // Starts the install step: records the try first (so a failed one is not started again at
    // start-up), checks the archive again and hands it to the installer; with `restart` the
    // application ends at once. Throws when it could not start, after one dated line in the
    // archive's log; an archive refused by its checks or that cannot be unpacked is deleted with
    // its ready record, so the next offer fetches it afresh.
    void _applyWindows(const VelkReadyUpdate &archive, bool restart);
    // The archive is installed when the partner closes the window; only the last hook counts (an
    // archive without a path removes it).
    void _installOnExit(const VelkReadyUpdate &archive);
    // The private updates folder, made when missing. Throws when it cannot be used.
    QString _dir();
    // The file is one of the updates folder's own (a link there to a file elsewhere is not).
    bool _inUpdatesFolder(const QString &path) const;

    // What the archive is checked against for this offer or record.
    VelkArchiveCheck _check(const QString &sha256, const QString &sig) const;

Q_SIGNALS:
    void velkUpdateCountChanged();

private:
    QCoro::Task<> _offerRestart(VelkReadyUpdate archive);
    // The notice that the update could not be installed (the download itself was good).
    void _tellNotInstalled();
    // `velk.update.ready`: the archive waiting to be installed, as the next start reads it.
    void _rememberReady(const VelkReadyUpdate &ready);
    void _forgetReady();

    VelkRegistry &m_registry;
    Prefs &m_prefs;
    Folders &m_folders;
    Lifecycle &m_lifecycle;
    Navigator &m_navigator;
    Processes &m_processes;
    std::unique_ptr<VelkInstaller> m_installer;
    qint64 m_build;
    QByteArray m_publicKey;
    Limits m_limits;
    int m_count = 0;
    bool m_checked = false; // the background check of this run has started
    VelkDownloads m_downloads;
    QString m_hooked; // the archive the exit hook installs, if any
};
