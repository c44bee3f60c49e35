// Fuzz target: the outside input of the driver-data stores. Each input is taken three ways: as
// a jobs reply from the service (twice, so new board jobs are counted), as the jobs saved on the
// device, and as a stored proof queue. Besides not crashing, the stores must stay consistent:
// a reply is taken whole or not at all, and a stored queue is all records or nothing.
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "fuzz_run.h"
#include "support/fake_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

void jobsReply(const Json &reply, FakePrefs &prefs, FakeClock &clock, FakeLocator &locator) {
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
        check(job.is_object() && idOf(job) && jobs.byId(*idOf(job)).has_value());
}

void savedJobs(const QString &text, FakePrefs &prefs, FakeClock &clock, FakeLocator &locator) {
    prefs.values.insert(QStringLiteral("delivery.jobs.f@z"), text);
    Jobs jobs(prefs, clock, locator);
    jobs.load(QStringLiteral("f@z")); // no waits inside: done when it returns
    check(jobs.cash().is_object());
    check(!jobs.loaded() || jobs.newJobs() == 0);
}

void storedQueue(const QString &text, FakePrefs &prefs, FakeClock &clock, FakeFolders &folders) {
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
    ensureFuzzApplication();
    static FakePrefs prefs;
    static FakeClock clock;
    static FakeFolders folders;
    static FakeLocator locator;
    // Each input starts on an empty store; the keys read are not kept from one to the next.
    prefs.values.clear();
    prefs.reads.clear();

    const Json reply = Json::parse(data, data + size, nullptr, false);
    if (!reply.is_discarded())
        jobsReply(reply, prefs, clock, locator);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    savedJobs(text, prefs, clock, locator);
    storedQueue(text, prefs, clock, folders);
    return 0;
}
