#include "fake_platform.h"

#include "platform/platform_error.h"

#include <QDir>
#include <QProcess>

// Called first in every store operation, so a failing store neither records the read nor changes a
// value.
void FakePrefs::check() const {
    if (failing)
        throw PrefsError("fake store failing");
}

std::optional<QString> FakePrefs::getString(const QString &key) {
    check();
    // Recorded before the lookup, so keys that are absent or hold another type are listed too.
    reads << key;
    const auto it = values.constFind(key);
    // No conversion takes place: a number stored under this key reads as missing, not as its text.
    if (it == values.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<qint64> FakePrefs::getInt(const QString &key) {
    check();
    reads << key;
    const auto it = values.constFind(key);
    // Only a qint64 counts. A test that seeds values with a plain int 5 stores QMetaType::Int, and
    // the key then reads as missing.
    if (it == values.constEnd() || it->typeId() != QMetaType::LongLong)
        return std::nullopt;
    return it->toLongLong();
}

QStringList FakePrefs::keysStartingWith(const QString &prefix) {
    check();
    QStringList keys;
    // QHash has no fixed order, so callers must not rely on the order of the keys. An empty prefix
    // matches them all.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key().startsWith(prefix))
            keys << it.key();
    }
    return keys;
}

void FakePrefs::setString(const QString &key, const QString &value) {
    check();
    values.insert(key, value);
}

void FakePrefs::setInt(const QString &key, qint64 value) {
    check();
    // Stores the value as LongLong, the one type getInt accepts.
    values.insert(key, QVariant::fromValue(value));
}

void FakePrefs::remove(const QString &key) {
    check();
    values.remove(key);
}

QCoro::Task<std::optional<QString>> FakeSecretStore::read(QString key) {
    if (!available)
        throw SecretStoreUnavailable("no keyring");
    const auto it = secrets.constFind(key);
    co_return it == secrets.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> FakeSecretStore::write(QString key, QString secret) {
    if (!available)
        throw SecretStoreUnavailable("no keyring");
    secrets.insert(key, secret);
    co_return;
}

QCoro::Task<> FakeSecretStore::remove(QString key) {
    if (!available)
        throw SecretStoreUnavailable("no keyring");
    secrets.remove(key);
    co_return;
}

// The subfolders are made up front, so the paths returned below exist from the start.
FakeFolders::FakeFolders() {
    for (const char *name : {"support", "temp", "roaming", "cache"})
        QDir(root.path()).mkpath(QLatin1String(name));
}

QString FakeFolders::appSupport() {
    return root.path() + QStringLiteral("/support");
}
QString FakeFolders::temp() {
    return root.path() + QStringLiteral("/temp");
}
QString FakeFolders::cache() {
    return root.path() + QStringLiteral("/cache");
}
QString FakeFolders::roamingAppData() {
    if (roamingMissing)
        throw PlatformError("no per-user folder in this environment");
    return root.path() + QStringLiteral("/roaming");
}

// The handle that repeat returns. Destroying it erases the clock's entry and so stops the timer;
// it refers to the clock and must not outlive it.
class FakeTimer final : public RepeatingTimer {
public:
    FakeTimer(FakeClock &clock, int id) : m_clock(clock), m_id(id) {}
    ~FakeTimer() override { m_clock.m_timers.erase(m_id); }

private:
    FakeClock &m_clock;
    int m_id;
};

std::unique_ptr<RepeatingTimer> FakeClock::repeat(std::chrono::milliseconds interval,
                                                  std::function<void()> tick) {
    const int id = m_next++;
    m_timers[id] = Entry{interval, now.addMSecs(interval.count()), std::move(tick)};
    return std::make_unique<FakeTimer>(*this, id);
}

// Fires every tick due up to and including the end. With timers of 2 s (older) and 3 s, advancing
// 6 s from their start ticks at 2, 3, 4 and then twice at 6, the older first. Intervals must be
// above zero, or the same entry would stay due and the loop would not end.
void FakeClock::advance(std::chrono::milliseconds by) {
    const QDateTime end = now.addMSecs(by.count());
    for (;;) {
        // The earliest timer due by the end; ties go to the older timer.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            // The map runs in id order and the comparison is strict, so the first timer found
            // keeps its place in a tie.
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_timers.end())
            break;
        // The clock stands at the due time during the tick, so code that asks for the time sees
        // that moment and not the end.
        now = next->second.due;
        // Set before the tick runs, because the tick may erase this entry and leave the iterator
        // invalid.
        next->second.due = now.addMSecs(next->second.interval.count());
        const auto tick = next->second.tick; // the tick may cancel its own timer
        tick();
    }
    now = end;
}

QCoro::Task<LocationPermission> FakeLocator::requestPermission() {
    ++asked;
    // The outcome is kept, so a later permission call reports it too.
    state = afterAsking;
    co_return state;
}

QCoro::Task<LocationFix> FakeLocator::position(std::chrono::milliseconds limit) {
    // The limit is only recorded; no time passes, even when there is no fix.
    requests << limit;
    if (fix.empty())
        throw LocationError("no fix in time");
    co_return fix;
}

QCoro::Task<std::optional<QString>> FakeFilePicker::pickImage() {
    ++asked;
    // An entry may itself be empty, which plays a cancelled pick between two real ones.
    co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

QCoro::Task<std::optional<QString>> FakePhotoPicker::takePhoto(PhotoSize size) {
    requests << size;
    if (failing)
        throw PlatformError("the camera service failed");
    co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

FakePlatform::FakePlatform() {
    m_platform.version = {QStringLiteral("1.0.0"), 491556};
    auto prefsOwned = std::make_unique<FakePrefs>();
    auto secretsOwned = std::make_unique<FakeSecretStore>();
    auto urlsOwned = std::make_unique<FakeUrlOpener>();
    auto clipboardOwned = std::make_unique<FakeClipboard>();
    auto foldersOwned = std::make_unique<FakeFolders>();
    auto clockOwned = std::make_unique<FakeClock>();
    auto lifecycleOwned = std::make_unique<FakeLifecycle>();
    auto locatorOwned = std::make_unique<FakeLocator>();
    auto feedbackOwned = std::make_unique<FakeFeedback>();
    prefs = prefsOwned.get();
    secrets = secretsOwned.get();
    urls = urlsOwned.get();
    clipboard = clipboardOwned.get();
    folders = foldersOwned.get();
    clock = clockOwned.get();
    lifecycle = lifecycleOwned.get();
    locator = locatorOwned.get();
    feedback = feedbackOwned.get();
    m_platform.prefs = std::move(prefsOwned);
    m_platform.secrets = std::move(secretsOwned);
    m_platform.urls = std::move(urlsOwned);
    m_platform.clipboard = std::move(clipboardOwned);
    m_platform.folders = std::move(foldersOwned);
    m_platform.clock = std::move(clockOwned);
    m_platform.lifecycle = std::move(lifecycleOwned);
    m_platform.locator = std::move(locatorOwned);
    m_platform.feedback = std::move(feedbackOwned);
    auto filesOwned = std::make_unique<FakeFilePicker>();
    auto photosOwned = std::make_unique<FakePhotoPicker>();
    files = filesOwned.get();
    photos = photosOwned.get();
    m_platform.files = std::move(filesOwned);
    m_platform.photos = std::move(photosOwned);
    auto processesOwned = std::make_unique<FakeProcesses>();
    processes = processesOwned.get();
    m_platform.processes = std::move(processesOwned);
    auto windowOwned = std::make_unique<FakeWindowAttention>();
    window = windowOwned.get();
    m_platform.window = std::move(windowOwned);
    auto notifierOwned = std::make_unique<FakeDesktopNotifier>();
    notifier = notifierOwned.get();
    m_platform.notifier = std::move(notifierOwned);
}

bool FakeProcesses::startDetached(const QString &program, const QStringList &arguments) {
    // Recorded before the outcome is decided, so refused starts are listed as well. Without run,
    // success is reported though nothing is launched.
    started << Start{program, arguments};
    if (!starting)
        return false;
    return !run || QProcess::startDetached(program, arguments);
}

Platform FakePlatform::take() {
    return std::move(m_platform);
}
