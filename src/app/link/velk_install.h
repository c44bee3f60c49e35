// The install step of the self-update behind one small interface, with the two real forms: on
// Windows the PowerShell apply script, on Linux the archive unpacked in-process (libarchive, with
// its secure-extraction checks) and a POSIX shell script that waits, copies and restarts. Both
// scripts run detached, after the application has ended, and outlive it.
#pragma once

#include "link/unpack.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <stdexcept>

class Processes;

// The install could not be started (the script not written, the archive refused or not
// unpacked, the process not started).
class VelkInstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive itself cannot be installed (refused by its checks, broken, not unpacked): it is
// no use to try it again.
class VelkArchiveRefused : public VelkInstallError {
public:
    using VelkInstallError::VelkInstallError;
};

// One installation: the application's folder and executable, this process's id, whether the
// application starts again afterwards, the work folder, the archive and the folder of the script.
struct VelkInstallJob {
    QString dest;
    QString exe;
    qint64 pid = 0;
    bool restart = false;
    QString work;
    QString zip;
    QString folder;
};

// The Windows apply script: lines joined and ended by CR LF; each path in PowerShell single
// quotes with every single quote doubled.
QString velkApplyScript(const QString &dest, const QString &exe, qint64 pid, bool restart,
                        const QString &work, const QString &zip);

#ifndef Q_OS_WIN
// The Linux apply script. It holds no path: it takes dest, exe, pid, restart ("1" or "0"), work and
// zip as its arguments, in that order.
QString velkApplyShellScript();

// Unpacks the ZIP archive `zip` into the folder `work` (emptied first). Refused before anything
// is written: an entry with an absolute name or a ".." segment, an entry that is no file, folder
// or link, a link (symbolic or hard) that points outside the top folder, an archive that is not
// one top folder, or more entries or bytes than `limits` allow (the bytes are counted again as
// they are written, and the archive refused before the limit is crossed). Modes are tamed: no
// set-id or sticky bits, nothing writable by group or others. A refused or broken archive leaves
// no work folder behind. Throws VelkArchiveRefused.
void velkUnpack(const QString &zip, const QString &work, const UnpackLimits &limits);
// The same within the limits of the work folder's disk (velkUnpackLimits).
void velkUnpack(const QString &zip, const QString &work);
// What an update may take in `work`: the ceilings, and never more bytes than the free space of
// its disk less a margin.
UnpackLimits velkUnpackLimits(const QString &work);
#endif

// Writes a script whole (a reader never sees half of it) with the owner's rights only, and
// executable when asked. Throws VelkInstallError.
void velkWriteScript(const QString &path, const QByteArray &bytes, bool executable);

class VelkInstaller {
public:
    virtual ~VelkInstaller() = default;
    // Everything that can fail before the point of no return: the script written, and on Linux
    // the archive unpacked into the work folder. Throws VelkInstallError.
    virtual void prepare(const VelkInstallJob &job) = 0;
    // Starts the detached script. Throws VelkInstallError when it could not be started.
    virtual void launch(const VelkInstallJob &job) = 0;
};

// The PowerShell form: `delivery_apply.ps1` (UTF-8 with a byte-order mark) beside the archive,
// run by powershell.exe with the execution policy bypassed and no window.
std::unique_ptr<VelkInstaller> makeWindowsVelkInstaller(Processes &processes);
#ifndef Q_OS_WIN
// The POSIX form: the archive unpacked into the work folder now, `delivery_apply.sh` beside the
// archive, run by /bin/sh with the paths as arguments.
std::unique_ptr<VelkInstaller> makeLinuxVelkInstaller(Processes &processes);
#endif
// The form of the system this build runs on.
std::unique_ptr<VelkInstaller> makeVelkInstaller(Processes &processes);
