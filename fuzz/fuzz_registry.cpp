// Fuzz target: the app registry. Each input is a registry body, taken two ways: as the service's
// reply to the registry's fetch (decoded, applied, kept on the device) and as the device copy
// read at the first use of the catalogue. Besides not crashing: a registry is taken whole or not
// at all, the two ways agree, every app lands in one of the five sections, its about text reads
// in every language, and opening an app never leaves the service origin.
#include "fuzz_check.h"
#include "fuzz_run.h"
#include "i18n/i18n.h"
#include "link/velk_link_text.h"

#include <cstddef>
#include <cstdint>
#include <QSet>
#include <QUrl>

namespace {

const QString kRegistryPath = QStringLiteral("/static/velk-apps.json");
const QString kStored = QStringLiteral("velk.registry");

void checkCatalogue(FuzzRun &run) {
    const QList<VelkApp> &apps = run.registry->apps();
    check(apps.size() >= 2, "a catalogue has at least two apps");
    check(run.registry->velkAppById(velkSelfId()).has_value(), "the catalogue has this app");
    QSet<QString> sections;
    for (const VelkSection &section : velkSections())
        sections.insert(section.key);
    qsizetype grouped = 0;
    for (const auto &[section, members] : velkBySection(apps)) {
        check(!members.isEmpty(), "no section is listed without apps");
        for (const VelkApp &app : members)
            check(app.section == section.key, "an app is listed in its own section");
        grouped += members.size();
    }
    check(grouped == apps.size(), "every app is in exactly one section");

    const QString language = appLang().code();
    for (const VelkApp &app : apps) {
        check(sections.contains(app.section), "an app's section is one of the five");
        for (const char *code : {"en", "hi", "ta", "doi"}) {
            appLang().set(QString::fromLatin1(code));
            velkAbout(app);
        }
        // The sibling's web version is a page of the service origin, whatever the row says.
        run.device.urls->opened.clear();
        check(run.link->openVelkApp(app), "an app's web version is handed to the browser");
        const QUrl opened = run.device.urls->opened.value(0);
        check(opened.scheme() == QLatin1String("https") && opened.host() == QUrl(FuzzRun::origin()).host(),
              "an app's web version is on the service origin");
        if (const std::optional<VelkUpdate> offer = velkOffer(app, run.platform.version.buildNumber)) {
            check(offer->build > run.platform.version.buildNumber, "an offer is of a newer build");
            check(QUrl(offer->address).scheme() == QLatin1String("https"), "an offer's archive is https");
        }
    }
    appLang().set(language);
}

// The registry as the service's reply, in a fresh run: true when it was accepted.
bool fetched(FuzzRun &run, const QByteArray &body) {
    FuzzAnswer answer;
    answer.body = body;
    run.linkNetwork.answer(kRegistryPath, answer);
    const bool accepted = fuzzAwait(run.registry->refreshVelkRegistry(true));
    checkCatalogue(run);
    const std::optional<QString> text = decodeUtf8Strictly(body);
    if (accepted) {
        check(text.has_value(), "only strict UTF-8 is accepted");
        check(run.registry->velkRegistryVersion() == 1, "an accepted registry counts once");
        check(run.device.prefs->values.value(kStored).toString() == *text,
              "an accepted registry is kept as it came");
    } else {
        check(run.registry->velkRegistryVersion() == 0, "a refused registry does not count");
        check(run.registry->apps() == builtInVelkApps(), "a refused registry leaves the built-in catalogue");
        check(!run.device.prefs->values.contains(kStored), "a refused registry is not kept");
    }
    return accepted;
}

// The same text as the device copy, read when the catalogue is first used; the run's background
// fetch and content sync find nothing. `fromFetch` is what the fetch of the same text accepted,
// when the two can be compared.
void saved(FuzzRun &run, const QString &text, const std::optional<std::optional<QList<VelkApp>>> &fromFetch) {
    run.reset();
    run.device.prefs->values.insert(kStored, text);
    fuzzAwait(run.registry->ensureVelkRegistry());
    settle();
    checkCatalogue(run);
    check(run.registry->velkRegistryVersion() <= 1, "the device copy counts at most once");
    if (fromFetch && *fromFetch) {
        check(run.registry->apps() == **fromFetch, "the device copy gives the catalogue the fetch gave");
        check(run.registry->velkRegistryVersion() == 1, "the device copy counts once");
    } else if (fromFetch) {
        check(run.registry->apps() == builtInVelkApps(), "a refused copy leaves the built-in catalogue");
        check(run.registry->velkRegistryVersion() == 0, "a refused copy does not count");
    }
    check(run.linkNetwork.asked.contains(kRegistryPath), "the first use starts the run's fetch");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    const QByteArray body = fuzzInput(data, size);

    std::optional<QList<VelkApp>> accepted;
    if (fetched(run, body))
        accepted = run.registry->apps();
    // Bytes that are not strict UTF-8 are never a device copy; read leniently they are still text
    // another writer could have left, so they are read too, without a fetch to compare with.
    if (const std::optional<QString> text = decodeUtf8Strictly(body))
        saved(run, *text, accepted);
    else
        saved(run, QString::fromUtf8(body), std::nullopt);
    return 0;
}
