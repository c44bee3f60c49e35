// The self-update's tests on a fake device against a scripted service: the updater wired as
// start-up wires it, with short time limits and an install step that only records what it was
// asked (and fails where a test says), and the archives and files the tests use.
#pragma once

#include "link/velk_install.h"
#include "link/velk_update.h"
#include "link_rig.h"
#include "ui/navigator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kBuild = 491556;
const QString kReady = u"velk.update.ready"_s;
const QString kTried = u"velk.update.tried"_s;

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray archiveBytes(int size = 200000) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QString hexSha256(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The install step as a record: what was prepared and launched, in order; it fails where told.
class RecordingInstaller final : public VelkInstaller {
public:
    enum class Failure { None, Prepare, Unpack, Launch };
    QStringList steps;
    QList<VelkInstallJob> jobs;
    Failure failure = Failure::None;
    void prepare(const VelkInstallJob &job) override {
        if (failure == Failure::Prepare)
            throw VelkInstallError("apply script not written");
        if (failure == Failure::Unpack)
            throw VelkArchiveRefused("the archive is not one top folder");
        steps << u"prepare"_s;
        jobs << job;
    }
    void launch(const VelkInstallJob &) override {
        if (failure == Failure::Launch)
            throw VelkInstallError("/bin/sh not started");
        steps << u"launch"_s;
    }
};

struct UpdateRig {
    explicit UpdateRig(QByteArray key = {}) : link(LinkRig::kShortLimit) {
        auto recording = std::make_unique<RecordingInstaller>();
        installer = recording.get();
        updater = std::make_unique<VelkUpdater>(link.registry, *link.platform.prefs, *link.platform.folders,
                                                *link.platform.lifecycle, navigator, *link.platform.processes,
                                                std::move(recording), kBuild, key,
                                                VelkUpdater::Limits{300ms, 300ms, 10ms});
    }
    LinkRig link;
    Navigator navigator;
    RecordingInstaller *installer = nullptr;
    std::unique_ptr<VelkUpdater> updater;

    QString dir() { return updater->_dir(); }
    FakePrefs &prefs() { return *link.device->prefs; }
    ScriptedServer &server() { return *link.server; }
    VelkUpdate offer(const QString &name, qint64 size, const QString &sha = {}, const QString &sig = {}) {
        VelkUpdate update;
        update.app = *link.registry.velkAppById(velkSelfId());
        update.build = kBuild + 10;
        update.size = size;
        update.address = server().origin() + u"/static/updates/"_s + name;
        update.sha256 = sha;
        update.sig = sig;
        return update;
    }
};

} // namespace
