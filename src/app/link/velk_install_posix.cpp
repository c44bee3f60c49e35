// The install step on Linux (and other POSIX systems): the archive checked and unpacked
// in-process (by the module `unpack`, with libarchive), then a detached shell script that waits,
// copies and restarts.
#include "link/unpack.h"
#include "platform/app_modules.h"
#include "platform/processes.h"
#include "velk_install.h"

#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/statvfs.h>

namespace {

class LinuxInstaller final : public VelkInstaller {
public:
    explicit LinuxInstaller(Processes &processes) : m_processes(processes) {}

    void prepare(const VelkInstallJob &job) override {
        velkUnpack(job.zip, job.work);
        velkWriteScript(script(job), velkApplyShellScript().toUtf8(), true);
    }

    void launch(const VelkInstallJob &job) override {
        const QStringList arguments = {script(job),
                                       job.dest,
                                       job.exe,
                                       QString::number(job.pid),
                                       job.restart ? QStringLiteral("1") : QStringLiteral("0"),
                                       job.work,
                                       job.zip};
        if (!m_processes.startDetached(QStringLiteral("/bin/sh"), arguments))
            throw VelkInstallError("/bin/sh not started");
    }

private:
    static QString script(const VelkInstallJob &job) {
        return job.folder + QStringLiteral("/delivery_apply.sh");
    }
    Processes &m_processes;
};

} // namespace

QString velkApplyShellScript() {
    // The archive is already unpacked into the work folder and checked (one top folder, nothing
    // outside it); this waits for the application to end, installs and restarts. The new program
    // is put together beside the program folder (a copy of it with the update's files over it)
    // and swapped in by two renames in one folder, so the program folder always holds a whole
    // program: the new one, or the old one untouched when any step fails. A swap broken off
    // between its renames (the machine went down) is put back by the next install.
    return QStringLiteral(R"SH(#!/bin/sh
# Installs an unpacked update of KALIVO Delivery once the application has ended.
# Arguments: dest exe pid restart work zip
dest=$1 exe=$2 pid=$3 restart=$4 work=$5 zip=$6
case $pid in ''|*[!0-9]*|0) pid= ;; esac
waited=0
while [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 1200 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
sleep 0.7
fail() {
  printf '%s %s\n' "$(date '+%Y-%m-%dT%H:%M:%S')" "$(printf '%s' "$1" | tr '\n' ' ')" >> "$zip.log"
}
parent=$(dirname -- "$dest")
name=$(basename -- "$dest")
new=$parent/.$name.update-new
old=$parent/.$name.update-old
if [ ! -e "$dest" ] && [ -d "$old" ]; then
  mv -- "$old" "$dest"
fi
rm -rf -- "$new" "$old"
src=
for entry in "$work"/*; do
  if [ -d "$entry" ] && [ ! -L "$entry" ]; then src=$entry; break; fi
done
if [ -z "$src" ]; then
  fail "empty update"
elif ! err=$(cp -RPp -- "$dest" "$new" 2>&1); then
  fail "copy failed (the program folder: $err)"
elif ! err=$(cp -RP -- "$src"/. "$new"/ 2>&1); then
  fail "copy failed ($err)"
elif ! err=$(mv -- "$dest" "$old" 2>&1); then
  fail "copy failed (the program folder not moved: $err)"
elif ! err=$(mv -- "$new" "$dest" 2>&1); then
  mv -- "$old" "$dest"
  fail "copy failed (the new program not moved: $err)"
else
  rm -rf -- "$old" "$work"
  rm -f -- "$zip"
fi
rm -rf -- "$new"
if [ "$restart" = 1 ]; then
  "$exe" </dev/null >/dev/null 2>&1 &
fi
)SH");
}

UnpackLimits velkUnpackLimits(const QString &work) {
    // Asked of the folder itself, not looked up in the system's list of mounts: in a container
    // or a chroot that list may not hold the disk at all. A disk that cannot be asked keeps the
    // ceiling (a full disk still fails the copy, which puts the old program back); counting it as
    // full would refuse every update for good.
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(QFileInfo(work).absolutePath()).constData(), &disk) != 0)
        return {kUnpackMaxEntries, kUnpackMaxBytes};
    const qint64 spare = qint64(disk.f_bavail) * qint64(disk.f_frsize) - kUnpackSpareBytes;
    return {kUnpackMaxEntries, qBound<qint64>(0, spare, kUnpackMaxBytes)};
}

void velkUnpack(const QString &zip, const QString &work, const UnpackLimits &limits) {
    const auto unpack =
        reinterpret_cast<UnpackEntry>(moduleFunction(QStringLiteral("unpack"), DROPLINE_UNPACK_ENTRY));
    if (!unpack)
        throw VelkInstallError("the module that unpacks archives is missing");
    QString error;
    if (!unpack(zip, work, limits, &error))
        throw VelkArchiveRefused(error.toStdString());
}

void velkUnpack(const QString &zip, const QString &work) {
    velkUnpack(zip, work, velkUnpackLimits(work));
}

std::unique_ptr<VelkInstaller> makeLinuxVelkInstaller(Processes &processes) {
    return std::make_unique<LinuxInstaller>(processes);
}
