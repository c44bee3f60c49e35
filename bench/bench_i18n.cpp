// The cost of the lookup t() that every visible text passes through on every rebuild: time per
// lookup and heap allocations per lookup (counted by replacing the global operator new), for a
// translated text, a text the catalogue lacks, and English. Beside it the catalogue's part of a
// start: the shipped catalogue and the saved language, in English and in Hindi.
#include "i18n/i18n.h"
#include "support/await.h"
#include "support/fake_platform.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace {
std::atomic<long long> allocations{0};
} // namespace

void *operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void loadShippedCatalog() {
    static const bool loaded = [] {
        QFile asset(QStringLiteral(DROPLINE_CATALOG));
        return asset.open(QIODevice::ReadOnly) && loadCatalog(asset.readAll());
    }();
    if (!loaded)
        std::abort();
}

void lookup(benchmark::State &state, const char *language, const QString &text) {
    loadShippedCatalog();
    appLang().set(QString::fromLatin1(language));
    long long allocated = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        QString shown = t(text);
        benchmark::DoNotOptimize(shown);
        allocated += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/lookup"] = benchmark::Counter(double(allocated) / double(state.iterations()));
}

void BM_t_translated(benchmark::State &state) {
    lookup(state, "hi", QStringLiteral("Sign in"));
}
void BM_t_longTranslated(benchmark::State &state) {
    lookup(
        state, "ta",
        QStringLiteral(
            "Open the delivery link the store sent you and tap “Open in the app” — or paste the link here."));
}
void BM_t_notInCatalog(benchmark::State &state) {
    lookup(state, "hi", QStringLiteral("A text nobody translated"));
}
void BM_t_english(benchmark::State &state) {
    lookup(state, "en", QStringLiteral("Sign in"));
}

void start(benchmark::State &state, const char *saved) {
    FakePrefs prefs;
    prefs.values.insert(QStringLiteral("app_lang"), QString::fromLatin1(saved));
    for (auto _ : state) {
        // As at a start: English, and no catalogue yet for the saved language to read.
        appLang().set(QStringLiteral("en"));
        loadCatalog("{}");
        testing::await(initI18n(prefs));
    }
    if (appLang().code() != QLatin1String(saved))
        std::abort();
}

void BM_start_english(benchmark::State &state) {
    start(state, "en");
}
void BM_start_hindi(benchmark::State &state) {
    start(state, "hi");
}

} // namespace

BENCHMARK(BM_start_english);
BENCHMARK(BM_start_hindi);
BENCHMARK(BM_t_translated);
BENCHMARK(BM_t_longTranslated);
BENCHMARK(BM_t_notInCatalog);
BENCHMARK(BM_t_english);
// The start's asynchronous steps need an application object for their event loop.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
