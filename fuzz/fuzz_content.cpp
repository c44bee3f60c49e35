// Fuzz target: the content sync. Each input holds the manifest's reply, the stored versions map
// and the replies to the file requests in the order they are made (parts: see FuzzParts; a reply
// may begin with its status). Besides not crashing: nothing is written outside the content
// folder, what is written there is whole JSON, each written file's version is stored, the stored
// versions stay a readable map, and a second sync of the run asks for nothing.
#include "fuzz_check.h"
#include "fuzz_run.h"

#include <cstddef>
#include <cstdint>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kManifestPath = QStringLiteral("/static/app-content/delivery/manifest.json");
const QString kVersions = QStringLiteral("velk.content.versions");

// The stored versions map as the device holds it; nothing when it is no JSON object.
std::optional<Json> storedVersions(FuzzRun &run) {
    const QVariant stored = run.device.prefs->values.value(kVersions);
    return stored.isValid() ? parseObject(stored.toString().toUtf8()) : std::nullopt;
}

// Every file the sync left on the device: inside the content folder, and whole JSON.
QStringList writtenFiles(FuzzRun &run) {
    const QString root = run.device.folders->root.path();
    const QString content = run.device.folders->appSupport() + QStringLiteral("/velk_content/");
    QStringList written;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        check(!entry.isSymLink(), "the sync makes no links");
        if (entry.isDir())
            continue;
        const QString path = entry.filePath();
        check(path.startsWith(content), "nothing is written outside the content folder");
        QFile file(path);
        check(file.open(QIODevice::ReadOnly), "a content file can be read");
        const QByteArray bytes = file.readAll();
        check(decodeUtf8Strictly(bytes).has_value() && Json::accept(bytes.begin(), bytes.end()),
              "a content file is whole JSON");
        written << path.mid(content.size());
    }
    return written;
}

// Where a key's file lies below the content folder: its segments, either separator.
QString placeOf(const QString &key) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return QDir::cleanPath(key.split(separators, Qt::SkipEmptyParts).join(QLatin1Char('/')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    const FuzzParts parts(fuzzInput(data, size));
    run.clearFolders();
    if (!parts[1].isEmpty())
        run.device.prefs->values.insert(kVersions, QString::fromUtf8(parts[1]));
    const std::optional<Json> before = storedVersions(run);
    run.linkNetwork.answer(kManifestPath, fuzzReply(parts[0]));
    for (qsizetype at = 2; at < parts.size(); ++at)
        run.linkNetwork.others << fuzzReply(parts[at]);

    const int written = fuzzAwait(run.content->refreshVelkContent());
    const qsizetype fileRequests = run.linkNetwork.asked.size() - 1;
    check(written >= 0 && written <= fileRequests, "no file is written without its request");
    check(run.content->velkContentVersion() == (written > 0 ? 1 : 0), "a sync that wrote counts once");
    const QStringList files = writtenFiles(run);
    check(files.size() >= written, "every file counted is on the device");

    const std::optional<Json> after = storedVersions(run);
    if (written > 0) {
        check(after.has_value(), "the versions of written files are stored as a map");
        for (const auto &[key, version] : after->items()) {
            check(version.is_number_integer(), "a stored version is a whole number");
            // A version kept from before is kept as it was read: a whole number (a fraction cut).
            const bool kept =
                before && before->contains(key) && asInteger(&(*before)[key]) == asInteger(&version);
            if (!kept)
                check(files.contains(placeOf(fromStd(key))),
                      "a new stored version is that of a file on the device");
        }
    } else {
        check(run.device.prefs->values.value(kVersions) ==
                  (parts[1].isEmpty() ? QVariant() : QVariant(QString::fromUtf8(parts[1]))),
              "a sync that wrote nothing leaves the stored versions as they were");
    }

    const qsizetype asked = run.linkNetwork.asked.size();
    check(fuzzAwait(run.content->refreshVelkContent()) == written,
          "a second sync gives the first one's count");
    check(run.linkNetwork.asked.size() == asked, "a second sync asks for nothing");
    return 0;
}
