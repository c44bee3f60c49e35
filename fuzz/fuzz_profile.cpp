// Fuzz target: the shared profile file as another app of the family may write it. Each input is
// the file's bytes, taken through the apps page as a partner uses it: the page reads the file
// under this app's own values (name and vehicle), shows its chips, and "Connect" writes it back.
// Besides not crashing: what the page shows is the file's values with this app's own winning,
// and the file written is one line of JSON with only the nine profile keys, each trimmed and
// never empty, in their order, then `_at` and `_by`, and reads back as it was written.
#include "fuzz_check.h"
#include "fuzz_run.h"
#include "link/velk_link_text.h"
#include "screens/velk_apps_page.h"

#include <cstddef>
#include <cstdint>
#include <QDir>
#include <QFile>

namespace {

const VelkProfile kOwn = {{QStringLiteral("name"), QStringLiteral("Asha Verma")},
                          {QStringLiteral("vehicle"), QStringLiteral("  KA-01-AB-1234 ")}};

QString profileFile(FuzzRun &run) {
    return run.device.folders->roamingAppData() + QStringLiteral("/KALIVO/profile.json");
}

// The values the page must work with: the file's, under this app's own non-empty ones.
VelkProfile merged(const VelkProfile &file) {
    VelkProfile values = file;
    for (auto it = kOwn.begin(); it != kOwn.end(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

void checkWritten(FuzzRun &run, const VelkProfile &values) {
    QFile file(profileFile(run));
    check(file.open(QIODevice::ReadOnly), "the connect writes the shared profile");
    const QByteArray bytes = file.readAll();
    check(!bytes.contains('\n') && decodeUtf8Strictly(bytes).has_value(), "the profile is one line of UTF-8");
    const std::optional<Json> written = parseObject(bytes);
    check(written.has_value(), "the profile is a JSON object");
    qsizetype next = 0;
    const QList<VelkProfileKey> &keys = velkProfileKeys();
    QStringList order;
    for (const auto &[name, value] : written->items()) {
        check(value.is_string(), "every member of the profile is a text");
        order << fromStd(name);
    }
    check(order.size() >= 2 && order.value(order.size() - 2) == QLatin1String("_at") &&
              order.last() == QLatin1String("_by"),
          "the profile ends with _at and _by");
    check(text(*written, "_by") == velkSelfId(), "the profile says who wrote it");
    check(text(*written, "_at") == QString::number(run.platform.clock->nowUtc().toMSecsSinceEpoch()),
          "the profile says when it was written");
    for (const QString &name : order.mid(0, order.size() - 2)) {
        while (next < keys.size() && keys[next].key != name)
            ++next;
        check(next < keys.size(), "only profile keys are written, in their order");
        const QString value = text(*written, keys[next].key.toUtf8().constData());
        check(!value.isEmpty() && value == values.value(name).trimmed(),
              "a written value is the shown one, trimmed");
        ++next;
    }
    for (const VelkProfileKey &key : keys) {
        if (!values.value(key.key).trimmed().isEmpty())
            check(order.contains(key.key), "every shown value is written");
    }
    const VelkProfile again = run.link->loadVelkProfile();
    check(again.size() == order.size(), "the profile reads back as it was written");
    for (const QString &name : order)
        check(again.value(name) == text(*written, name.toUtf8().constData()),
              "the profile reads back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    run.clearFolders();
    run.link->velkProfileOf = [] { return kOwn; };
    QDir().mkpath(QFileInfo(profileFile(run)).absolutePath());
    QFile file(profileFile(run));
    const QByteArray bytes = fuzzInput(data, size);
    check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
          "the sibling's profile is written");
    file.close();

    const VelkProfile read = run.link->loadVelkProfile();
    VelkAppsPage page(*run.root);
    fuzzAwait(page._load());
    const VelkProfile values = merged(read);
    QStringList chips;
    for (const VelkProfileKey &key : velkProfileKeys()) {
        if (!values.value(key.key).isEmpty())
            chips << velkFieldName(key.key) + QStringLiteral(": ") + values.value(key.key);
    }
    check(page.chips() == chips, "the page shows the file's values under this app's own");

    run.navigator.closeAll();
    fuzzAwait(page._connect());
    checkWritten(run, values);
    return 0;
}
