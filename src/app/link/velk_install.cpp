// The install step shared by both systems: the Windows form (portable Qt code, tested here for
// its script's bytes), the script writer and the choice of form.
#include "velk_install.h"

#include "platform/processes.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// Inside PowerShell's single quotes a $ or a backtick stays literal, and a doubled quote stands
// for one: C:\Joe's becomes 'C:\Joe''s'.
QString quotedForPowerShell(const QString &path) {
    QString doubled = path;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// prepare() and launch() share only the script's path, which both derive from job.folder, so they
// need the same job, prepare() first. `processes` must outlive the installer.
class WindowsInstaller final : public VelkInstaller {
public:
    explicit WindowsInstaller(Processes &processes) : m_processes(processes) {}

    void prepare(const VelkInstallJob &job) override {
        const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
        const QString text = velkApplyScript(native(job.dest), native(job.exe), job.pid, job.restart,
                                             native(job.work), native(job.zip));
        // Windows PowerShell reads a script without a byte-order mark in the legacy code page,
        // which would garble non-ASCII letters in the embedded paths.
        velkWriteScript(script(job), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), false);
    }

    void launch(const VelkInstallJob &job) override {
        // -File comes last, because PowerShell takes whatever follows it as the script and the
        // script's own arguments.
        const QStringList arguments = {QStringLiteral("-NoProfile"),
                                       QStringLiteral("-ExecutionPolicy"),
                                       QStringLiteral("Bypass"),
                                       QStringLiteral("-WindowStyle"),
                                       QStringLiteral("Hidden"),
                                       QStringLiteral("-File"),
                                       QDir::toNativeSeparators(script(job))};
        if (!m_processes.startDetached(QStringLiteral("powershell.exe"), arguments))
            throw VelkInstallError("powershell.exe not started");
    }

private:
    static QString script(const VelkInstallJob &job) {
        return job.folder + QStringLiteral("/delivery_apply.ps1");
    }
    Processes &m_processes;
};

} // namespace

void velkWriteScript(const QString &path, const QByteArray &bytes, bool executable) {
    QSaveFile file(path);
    // A short write, as on a full disk, stops before commit(); the temporary file is then dropped
    // and an earlier script at this path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VelkInstallError("apply script not written: " + file.errorString().toStdString());
    QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        rights |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, rights);
}

QString velkApplyScript(const QString &dest, const QString &exe, qint64 pid, bool restart,
                        const QString &work, const QString &zip) {
    // The script waits up to 120 seconds for the application to end, then goes on in any case. A
    // leftover work folder is removed first, since the first folder found in it is taken as the
    // update. robocopy codes below 8 mean success (1: files were copied), so only 8 and above
    // throw. Files that exist only in $dest stay. After a throw the reason goes to the .log beside
    // the archive.
    QStringList lines = {
        QStringLiteral("$zip = ") + quotedForPowerShell(zip) + QStringLiteral("; $work = ") +
            quotedForPowerShell(work) + QStringLiteral("; $dest = ") + quotedForPowerShell(dest) +
            QStringLiteral("; $exe = ") + quotedForPowerShell(exe),
        QStringLiteral("Wait-Process -Id ") + QString::number(pid) +
            QStringLiteral(" -Timeout 120 -ErrorAction SilentlyContinue"),
        QStringLiteral("Start-Sleep -Milliseconds 700"),
        QStringLiteral("try {"),
        QStringLiteral(
            "  if (Test-Path -LiteralPath $work) { Remove-Item -LiteralPath $work -Recurse -Force }"),
        QStringLiteral("  Expand-Archive -LiteralPath $zip -DestinationPath $work -Force -ErrorAction Stop"),
        QStringLiteral("  $src = Get-ChildItem -LiteralPath $work -Directory | Select-Object -First 1"),
        QStringLiteral("  if (-not $src) { throw \"empty update\" }"),
        QStringLiteral("  robocopy $src.FullName $dest /E /R:5 /W:1 /NFL /NDL /NJH /NJS /NP | Out-Null"),
        QStringLiteral("  if ($LASTEXITCODE -ge 8) { throw \"copy failed (robocopy $LASTEXITCODE)\" }"),
        QStringLiteral(
            "  Remove-Item -LiteralPath $work -Recurse -Force; Remove-Item -LiteralPath $zip -Force"),
        QStringLiteral(
            "} catch { Add-Content -LiteralPath ($zip + \".log\") -Value (\"\" + (Get-Date) + \" \" + $_) }"),
    };
    // Added after the catch block, so the application starts again even when the update failed.
    if (restart)
        lines << QStringLiteral("Start-Process -FilePath $exe");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::unique_ptr<VelkInstaller> makeWindowsVelkInstaller(Processes &processes) {
    return std::make_unique<WindowsInstaller>(processes);
}

std::unique_ptr<VelkInstaller> makeVelkInstaller(Processes &processes) {
#ifdef Q_OS_WIN
    // Chosen by the preprocessor, as makeLinuxVelkInstaller() is not declared on Windows.
    return makeWindowsVelkInstaller(processes);
#else
    return makeLinuxVelkInstaller(processes);
#endif
}
