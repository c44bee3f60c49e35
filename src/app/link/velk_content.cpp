#include "velk_content.h"

#include "core/detach.h"
#include "core/log.h"
#include "platform/folders.h"
#include "platform/prefs.h"
#include "velk_http.h"

#include <filesystem>
#include <fstream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>

namespace {

const QString kVersionsKey = QStringLiteral("velk.content.versions");
const QString kContentPath = QStringLiteral("/static/app-content/delivery/");

// A version or build bound of the manifest: absent (or null) counts as 0; anything but a number
// makes the whole manifest unusable.
qint64 wholeNumber(const Json &entry, const char *name) {
    const Json *value = member(entry, name);
    if (!value || value->is_null())
        return 0;
    if (!value->is_number())
        throw std::invalid_argument(std::string("a file's ") + name + " is not a number");
    // A number from which asInteger gets no integer counts as 0, like an absent one.
    return asInteger(value).value_or(0);
}

QStringList segmentsOf(const QString &key) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return key.split(separators, Qt::SkipEmptyParts);
}

} // namespace

// When wholeNumber throws, the keys gathered so far are lost with it; _refresh catches the
// exception and fetches nothing in that run.
QStringList velkContentToFetch(const Json &manifest, const VelkContentVersions &versions, qint64 build) {
    QStringList keys;
    const Json *files = member(manifest, "files");
    if (!files || !files->is_object())
        return keys;
    for (const auto &[name, entry] : files->items()) {
        if (!entry.is_object())
            continue;
        const qint64 v = wholeNumber(entry, "v");
        const qint64 minBuild = wholeNumber(entry, "min_build");
        const QString key = fromStd(name);
        // With build 120 and stored version 130, v 125 is skipped because the copy is newer; v 131
        // is taken when min_build is 120 and skipped when it is 121. A key that was never stored
        // counts as 0, so its v has only the build to beat.
        if (v > build && v > versions.value(key, 0) && build >= minBuild)
            keys << key;
    }
    return keys;
}

bool velkContentKeyEscapes(const QString &key) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Tested before the split, because segmentsOf drops empty parts and would turn "/a" into plain
    // "a".
    if (key.startsWith(QLatin1Char('/')) || key.startsWith(QLatin1Char('\\')) || drive.match(key).hasMatch())
        return true;
    // Only a whole segment counts: "a/../b" escapes, "a..b" does not.
    return segmentsOf(key).contains(QStringLiteral(".."));
}

VelkContent::VelkContent(VelkHttp &http, Prefs &prefs, Folders &folders, qint64 build, Limits limits,
                         QObject *parent)
    : QObject(parent), m_http(http), m_prefs(prefs), m_folders(folders), m_build(build), m_limits(limits) {}

QCoro::Task<int> VelkContent::refreshVelkContent() {
    // m_sync is filled before the work starts and is not emptied afterwards, so later calls, even
    // after a failed sync, wait for the first result instead of downloading again.
    if (!m_sync) {
        m_sync.emplace();
        // Runs to its end by itself: a caller that stops waiting does not stop the sync.
        startDetached(
            [](QPointer<VelkContent> self, Deferred<int> done) -> QCoro::Task<> {
                // The pointer and the Deferred come in as parameters because a coroutine keeps
                // those in its own frame, while captures would go away with the temporary lambda.
                const int written = co_await self->_refresh();
                done.resolve(written);
            }(this, *m_sync),
            "content sync");
    }
    const Deferred<int> sync = *m_sync;
    co_return co_await sync;
}

QString VelkContent::_dir() {
    return m_folders.appSupport() + QStringLiteral("/velk_content");
}

VelkContentVersions VelkContent::_versions() {
    VelkContentVersions versions;
    try {
        const std::optional<QString> stored = m_prefs.getString(kVersionsKey);
        const std::optional<Json> object = stored ? parseObject(stored->toUtf8()) : std::nullopt;
        if (!object)
            return versions;
        // An entry without an integer is left out by itself; its file then counts as never stored.
        for (const auto &[key, value] : object->items()) {
            if (const auto v = asInteger(&value))
                versions.insert(fromStd(key), *v);
        }
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "stored content versions not read:" << e.what();
        versions.clear();
    }
    return versions;
}

void VelkContent::_saveVersions(const VelkContentVersions &versions) {
    Json object = Json::object();
    for (auto it = versions.begin(); it != versions.end(); ++it)
        object[toStd(it.key())] = it.value();
    m_prefs.setString(kVersionsKey, fromStd(object.dump()));
}

QCoro::Task<int> VelkContent::_refresh() {
    QPointer<VelkContent> self(this);
    int count = 0;
    try {
        const VelkReply reply =
            co_await m_http.get(m_http.freshUrl(kContentPath + QStringLiteral("manifest.json")),
                                m_limits.manifest, VelkCeiling::manifest);
        if (!self || reply.status != 200)
            co_return 0;
        const std::optional<QString> text = decodeUtf8Strictly(reply.body);
        const std::optional<Json> manifest = text ? parseObject(text->toUtf8()) : std::nullopt;
        if (!manifest)
            co_return 0;
        VelkContentVersions versions = _versions();
        const QString dir = _dir();
        const QStringList keys = velkContentToFetch(*manifest, versions, m_build);
        // Only a `files` object names files to fetch, so each key chosen is one of its members.
        const Json *files = member(*manifest, "files");
        for (const QString &key : keys) {
            const Json entry = files->at(toStd(key));
            const qint64 version = asInteger(member(entry, "v")).value_or(0);
            const bool written = co_await _fetchFile(key, entry, dir);
            if (!self)
                co_return count;
            if (!written)
                continue;
            // Saved after every file, so a file written before a later failure is not fetched again.
            try {
                versions[key] = version;
                _saveVersions(versions);
            } catch (const std::exception &e) {
                qCInfo(lcLink) << "content version of" << key << "not saved:" << e.what();
                continue;
            }
            ++count;
        }
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "content sync stopped:" << e.what();
    }
    if (self && count > 0) {
        ++m_version;
        Q_EMIT velkContentVersionChanged();
    }
    co_return count;
}

QCoro::Task<bool> VelkContent::_fetchFile(QString key, Json entry, QString dir) {
    // Every file stays inside the content folder, whatever the manifest names.
    if (velkContentKeyEscapes(key) || segmentsOf(key).isEmpty()) {
        qCInfo(lcLink) << "content key outside the content folder skipped:" << key;
        co_return false;
    }
    const std::optional<qint64> bytes = asInteger(member(entry, "bytes"));
    if (!bytes || *bytes < 0 || *bytes > VelkCeiling::contentFile)
        co_return false;
    const QString target = dir + QLatin1Char('/') + segmentsOf(key).join(QLatin1Char('/'));
    const QString partial = target + QStringLiteral(".part");
    try {
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            co_return false;
        // The body goes to the partial file as it comes, never held whole; the manifest's size is
        // its ceiling. The partial file is whole and on the disk before it is checked and takes
        // the name.
        QSaveFile part(partial);
        if (!part.open(QIODevice::WriteOnly)) {
            qCInfo(lcLink) << "content file not written:" << key << part.errorString();
            co_return false;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        qint64 written = 0;
        const BoundedBody::Sink toPart = [&part, &utf8, &written](const QByteArray &piece) {
            (void)utf8.decode(piece); // malformed UTF-8 anywhere spoils the file
            written += piece.size();
            return !utf8.hasError() && part.write(piece) == piece.size();
        };
        const QUrl address = m_http.url(kContentPath + text(entry, "path"));
        const int status = co_await m_http.download(address, m_limits.file, *bytes, toPart);
        if (status != 200 || written != *bytes) {
            part.cancelWriting();
            co_return false;
        }
        if (!part.commit()) {
            qCInfo(lcLink) << "content file not written:" << key << part.errorString();
            co_return false;
        }
        // Read back as it lies on the disk, as a stream: it must be one JSON document (whose
        // strings are checked to be well-formed UTF-8 as well, to the last byte).
        std::ifstream onDisk(std::filesystem::path(partial.toStdU16String()), std::ios::binary);
        if (!onDisk || !Json::accept(onDisk)) {
            QFile::remove(partial);
            co_return false;
        }
        onDisk.close();
        if (QFile::exists(target) && !QFile::remove(target))
            co_return false;
        if (!QFile::rename(partial, target)) {
            qCInfo(lcLink) << "content file not renamed into place:" << key;
            co_return false;
        }
        co_return true;
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "content file" << key << "skipped:" << e.what();
    }
    co_return false;
}
