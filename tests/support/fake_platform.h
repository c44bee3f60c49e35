// Fakes of every platform facility, so tests control the device: its store, keyring, folders,
// clock and timers, browser, clipboard and feedback.
#pragma once

#include "platform/platform.h"

#include <map>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

// A preference store in memory. `failing` makes every call fail as a broken store does; `reads`
// lists the keys read, in order.
class FakePrefs final : public Prefs {
public:
    QHash<QString, QVariant> values;
    bool failing = false;
    QStringList reads;

    std::optional<QString> getString(const QString &key) override;
    std::optional<qint64> getInt(const QString &key) override;
    QStringList keysStartingWith(const QString &prefix) override;
    void setString(const QString &key, const QString &value) override;
    void setInt(const QString &key, qint64 value) override;
    void remove(const QString &key) override;

private:
    void check() const;
};

// A keyring in memory. Without `available` every call fails as on a machine without a keyring.
class FakeSecretStore final : public SecretStore {
public:
    QHash<QString, QString> secrets;
    bool available = true;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
};

// Opens every address that its use may open, or, with `handles` false, nothing (as a desktop
// without a telephone app); `opened` lists what reached the system.
class FakeUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    bool handles = true;

private:
    bool launch(const QUrl &url) override {
        opened << url;
        return handles;
    }
};

class FakeClipboard final : public Clipboard {
public:
    QString content;
    QString text() override { return content; }
    void setText(const QString &text) override { content = text; }
};

// Folders inside one temporary folder, removed with the fake.
class FakeFolders final : public Folders {
public:
    FakeFolders();
    QTemporaryDir root;
    bool roamingMissing = false; // as when the environment names no per-user folder
    QString appSupport() override;
    QString temp() override;
    QString roamingAppData() override;
    QString cache() override;
};

// A clock that moves only when told. Timers fire in time order as `advance` passes them.
class FakeClock final : public Clock {
public:
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

    QDateTime nowUtc() const override { return now; }
    qint64 microsSinceEpoch() const override { return now.toMSecsSinceEpoch() * 1000 + extraMicros; }
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                           std::function<void()> tick) override;

    void advance(std::chrono::milliseconds by);
    int runningTimers() const { return int(m_timers.size()); }
    qint64 extraMicros = 0;

private:
    struct Entry {
        std::chrono::milliseconds interval;
        QDateTime due;
        std::function<void()> tick;
    };
    std::map<int, Entry> m_timers;
    int m_next = 1;
    friend class FakeTimer;
};

// A location service that answers as told. `fix` empty makes `position` fail as a fix that did
// not come in time; `afterAsking` is what asking for the permission leads to.
class FakeLocator final : public Locator {
public:
    bool enabled = true;
    LocationPermission state = LocationPermission::Granted;
    LocationPermission afterAsking = LocationPermission::Granted;
    LocationFix fix = LocationFix::at(12.9716, 77.5946, 8);
    int asked = 0;
    QList<std::chrono::milliseconds> requests; // the limit of every position request

    bool serviceEnabled() override { return enabled; }
    LocationPermission permission() override { return state; }
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<LocationFix> position(std::chrono::milliseconds limit) override;
};

// Feedback that only counts what was asked of it.
class FakeFeedback final : public Feedback {
public:
    int heavyImpacts = 0;
    int alertSounds = 0;
    void heavyImpact() override { ++heavyImpacts; }
    void alertSound() override { ++alertSounds; }
};

// A window that is active or not as told (active at first, as a window the partner works in);
// it counts what was asked of it.
class FakeWindowAttention final : public WindowAttention {
public:
    bool active = true;
    int alerts = 0;
    int broughtForward = 0;
    bool isActive() const override { return active; }
    void alert() override { ++alerts; }
    void bringForward() override { ++broughtForward; }
    // The partner going to another window (false) or coming back (true).
    void setActive(bool on) {
        active = on;
        Q_EMIT activeChanged(on);
    }
};

// A desktop in memory: `shown` holds the notice of each tag on it, `calls` every show and every
// withdrawal of a notice that was shown ("show new-jobs", "withdraw new-jobs"); `click` plays
// the partner clicking one.
class FakeDesktopNotifier final : public DesktopNotifier {
public:
    QMap<QString, DesktopNotice> shown;
    QStringList calls;
    void show(const QString &tag, const DesktopNotice &notice) override {
        shown.insert(tag, notice);
        calls << QStringLiteral("show ") + tag;
    }
    void withdraw(const QString &tag) override {
        if (shown.remove(tag))
            calls << QStringLiteral("withdraw ") + tag;
    }
    void click(const QString &tag) { activated(tag); }
};

// A file picker that answers as told: `answers` in turn, then nothing (as when cancelled).
class FakeFilePicker final : public FilePicker {
public:
    QList<std::optional<QString>> answers;
    int asked = 0;
    QCoro::Task<std::optional<QString>> pickImage() override;
};

// A camera/image picker that answers as told: `answers` in turn (a photo's path, or none as
// when the partner went back), then nothing. `failing` makes it throw as a broken camera does.
class FakePhotoPicker final : public PhotoPicker {
public:
    QList<std::optional<QString>> answers;
    bool failing = false;
    QList<PhotoSize> requests; // the size asked for in every request
    QCoro::Task<std::optional<QString>> takePhoto(PhotoSize size) override;
};

// A lifecycle whose `endNow` only records the exit code, so a test process goes on.
class FakeLifecycle final : public Lifecycle {
public:
    QList<int> ended;
    void endNow(int code) override { ended << code; }
};

// This process as told: `executable` and `pid` as set, and every detached start recorded
// (`starting` false makes starts fail). With `run` set, the program really is started.
class FakeProcesses final : public Processes {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QString exe = QStringLiteral("/opt/kalivo/dropline");
    qint64 id = 4242;
    bool starting = true;
    bool run = false;
    QList<Start> started;

    QString executable() override { return exe; }
    qint64 pid() override { return id; }
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

// A whole Platform of fakes, with typed access to each.
struct FakePlatform {
    FakePlatform();
    Platform take(); // moves the fakes into a Platform; the pointers below stay valid

    FakePrefs *prefs;
    FakeSecretStore *secrets;
    FakeUrlOpener *urls;
    FakeClipboard *clipboard;
    FakeFolders *folders;
    FakeClock *clock;
    FakeLifecycle *lifecycle;
    FakeLocator *locator;
    FakeFeedback *feedback;
    FakeFilePicker *files;
    FakePhotoPicker *photos;
    FakeProcesses *processes;
    FakeWindowAttention *window;
    FakeDesktopNotifier *notifier;

private:
    Platform m_platform;
};
