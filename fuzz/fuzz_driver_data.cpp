// Fuzz target: the outside input of the driver-data stores. Each input is taken three ways: as
// a jobs reply from the service (twice, so new board jobs are counted), as the jobs saved on the
// device, and as a stored proof queue. Besides not crashing, the stores must stay consistent:
// a reply is taken whole or not at all, and a stored queue is all records or nothing.
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QHash>
#include <QTemporaryDir>

namespace {

class MemoryPrefs final : public Prefs {
public:
    QHash<QString, QString> values;
    std::optional<QString> getString(const QString &key) override {
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    std::optional<qint64> getInt(const QString &) override { return std::nullopt; }
    void setString(const QString &key, const QString &value) override { values.insert(key, value); }
    void setInt(const QString &, qint64) override {}
    void remove(const QString &key) override { values.remove(key); }
};

class StillClock final : public Clock {
public:
    QDateTime nowUtc() const override { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); }
    qint64 microsSinceEpoch() const override { return 1'800'000'000'000'000; }
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds, std::function<void()>) override {
        return std::make_unique<RepeatingTimer>();
    }
};

class TempFolders final : public Folders {
public:
    QTemporaryDir root;
    QString appSupport() override { return root.path(); }
    QString temp() override { return root.path(); }
    QString roamingAppData() override { return root.path(); }
};

class NoLocator final : public Locator {
public:
    bool serviceEnabled() override { return false; }
    LocationPermission permission() override { return LocationPermission::DeniedForever; }
    QCoro::Task<LocationPermission> requestPermission() override {
        co_return LocationPermission::DeniedForever;
    }
    QCoro::Task<LocationFix> position(std::chrono::milliseconds) override { co_return LocationFix{}; }
};

void check(bool ok) {
    if (!ok)
        std::abort();
}

void jobsReply(const Json &reply, MemoryPrefs &prefs, StillClock &clock, NoLocator &locator) {
    Jobs jobs(prefs, clock, locator);
    // A first fresh reply announces nothing; the same reply again has nothing new.
    for (int round = 0; round < 2; ++round) {
        try {
            jobs._apply(reply);
            check(jobs.loaded());
        } catch (const std::invalid_argument &) {
            check(!jobs.loaded() && jobs.board().isEmpty() && jobs.runs().isEmpty());
        }
        check(jobs.newJobs() == 0);
    }
    check(jobs.cash().is_object());
    for (const Json &job : jobs.board())
        check(job.is_object() && jobs.byId(job["id"].is_number() ? job["id"].get<qint64>() : 0).has_value());
}

void savedJobs(const QString &text, MemoryPrefs &prefs, StillClock &clock, NoLocator &locator) {
    prefs.values.insert(QStringLiteral("delivery.jobs.f@z"), text);
    Jobs jobs(prefs, clock, locator);
    jobs.load(QStringLiteral("f@z")); // no waits inside: done when it returns
    check(jobs.cash().is_object());
    check(!jobs.loaded() || jobs.newJobs() == 0);
}

void storedQueue(const QString &text, MemoryPrefs &prefs, StillClock &clock, TempFolders &folders) {
    prefs.values.insert(QStringLiteral("delivery.pod.f@z"), text);
    PodQueue queue(prefs, clock, folders);
    queue.load(QStringLiteral("f@z"));
    for (const Json &entry : queue.items()) {
        check(entry.is_object());
        if (const auto it = entry.find("oid"); it != entry.end() && it->is_number_integer())
            check(queue.forOrder(it->get<qint64>()).has_value());
    }
    check(queue.waiting() <= queue.items().size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static MemoryPrefs prefs;
    static StillClock clock;
    static TempFolders folders;
    static NoLocator locator;
    prefs.values.clear();

    const Json reply = Json::parse(data, data + size, nullptr, false);
    if (!reply.is_discarded())
        jobsReply(reply, prefs, clock, locator);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    savedJobs(text, prefs, clock, locator);
    storedQueue(text, prefs, clock, folders);
    return 0;
}
