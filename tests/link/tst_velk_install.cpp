// The Linux install step: the archive unpacked with its names, links and shape checked before
// anything is written (and a broken one refused whole), and the real detached script installing
// it after the process ends, with and without a restart, and leaving a log line when the copy
// fails.
#include "link/velk_install.h"
#include "support/fake_platform.h"
#include "test_archives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CraftedEntry)
Q_DECLARE_METATYPE(UnpackLimits)

namespace {

// A missing file gives a marker and not empty bytes, so a failed comparison shows which of the two
// it was. It also lets a test poll for a file that is still to come.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The checks leave only this helper when they fail: the test is marked as failed, but the calling
// function goes on with its next line.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions rights = {}) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing flushes the bytes, so the file is complete before its rights change and before
    // anything runs it.
    file.close();
    if (rights)
        QVERIFY(file.setPermissions(rights));
}

const QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                             QFileDevice::ExeUser;

// A folder as a map from each entry's path below it to its kind, rights and bytes (a link's
// target), to tell a whole program from a mixed one.
struct TreeEntry {
    QString kind;
    int rights = 0;
    QByteArray bytes;
    bool operator==(const TreeEntry &) const = default;
};
using Tree = QMap<QString, TreeEntry>;

Tree treeOf(const QString &folder) {
    Tree tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        TreeEntry entry{info.isSymLink() ? u"link"_s
                        : info.isDir()   ? u"folder"_s
                                         : u"file"_s,
                        int(st.st_mode & 07777),
                        {}};
        if (info.isSymLink())
            entry.bytes = QFile::encodeName(info.symLinkTarget());
        else if (info.isFile())
            entry.bytes = readAll(path);
        tree.insert(QDir(folder).relativeFilePath(path), entry);
    }
    return tree;
}

// The new build: a program that says it started, and its library.
QList<ZipEntry> newBuild() {
    // Everything lies under one top folder, as velkUnpack() demands. The program writes 491600 to
    // a file named "started" beside itself, found through $0, so the test can see that this build
    // ran and from which folder.
    return {{"delivery-491600/", {}, ZipEntry::Folder},
            {"delivery-491600/dropline", "#!/bin/sh\necho 491600 > \"$(dirname \"$0\")/started\"\n",
             ZipEntry::File, 0755},
            {"delivery-491600/data/", {}, ZipEntry::Folder},
            {"delivery-491600/data/app.so", "new library", ZipEntry::File}};
}

} // namespace

class TestVelkInstall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unpackRefuses_data() {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::newRow("dot dot") << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder}, {"top/../evil", "x"}};
        QTest::newRow("dot dot first") << QList<ZipEntry>{{"../evil", "x"}};
        QTest::newRow("backslash dot dot")
            << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder}, {"top\\..\\..\\evil", "x"}};
        QTest::newRow("absolute") << QList<ZipEntry>{{"/tmp/evil", "x"}};
        QTest::newRow("drive") << QList<ZipEntry>{{"C:/evil", "x"}};
        QTest::newRow("link outside") << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder},
                                                         {"top/out", "../../etc", ZipEntry::Symlink},
                                                         {"top/out/passwd", "x"}};
        QTest::newRow("absolute link")
            << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder}, {"top/out", "/etc/passwd", ZipEntry::Symlink}};
        // Once copied, the top folder is the program folder: a link may not point above it.
        QTest::newRow("link up to the work folder") << QList<ZipEntry>{
            {"top/", {}, ZipEntry::Folder}, {"top/x", "1"}, {"top/up", "..", ZipEntry::Symlink}};
        QTest::newRow("link up from deeper") << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder},
                                                                {"top/a/", {}, ZipEntry::Folder},
                                                                {"top/a/l", "../../x", ZipEntry::Symlink}};
        QTest::newRow("link out through another link")
            << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder},
                               {"top/s", ".", ZipEntry::Symlink},
                               {"top/e", "s/..", ZipEntry::Symlink}};
        QTest::newRow("two top folders") << QList<ZipEntry>{{"a/x", "1"}, {"b/y", "2"}};
        QTest::newRow("a file at the top") << QList<ZipEntry>{{"top/x", "1"}, {"readme", "2"}};
        QTest::newRow("empty folder only") << QList<ZipEntry>{{"top/", {}, ZipEntry::Folder}};
        // "." segments name nothing: "top/." is the top folder itself, here as a file.
        QTest::newRow("a file named the top folder's dot") << QList<ZipEntry>{{"top/.", "x"}};
        QTest::newRow("link up from a dot") << QList<ZipEntry>{
            {"top/", {}, ZipEntry::Folder}, {"top/x", "1"}, {"top/./up", "../x", ZipEntry::Symlink}};
    }
    void unpackRefuses() {
        QFETCH(QList<ZipEntry>, entries);
        QTemporaryDir root;
        const QString zip = root.filePath(u"delivery-1.zip"_s);
        const QString work = root.filePath(u"updates/unpacked_delivery"_s);
        QVERIFY(QDir().mkpath(work + u"/old"_s));
        QVERIFY(writeZip(zip, entries));
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, velkUnpack(zip, work));
        // Nothing was written, not even inside the work folder.
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(!QFileInfo::exists(root.filePath(u"evil"_s)));
        QVERIFY(!QFileInfo::exists(root.filePath(u"updates/evil"_s)));
    }

    void unpackKeepsLinksInside() {
        QTemporaryDir root;
        const QString zip = root.filePath(u"delivery-1.zip"_s);
        const QString work = root.filePath(u"unpacked_delivery"_s);
        QList<ZipEntry> entries = newBuild();
        entries << ZipEntry{"delivery-491600/lib", "data/app.so", ZipEntry::Symlink}
                << ZipEntry{"delivery-491600/data/program", "../dropline", ZipEntry::Symlink}
                << ZipEntry{"delivery-491600/data/top", "..", ZipEntry::Symlink};
        QVERIFY(writeZip(zip, entries));
        velkUnpack(zip, work);
        QCOMPARE(readAll(work + u"/delivery-491600/data/app.so"_s), QByteArray("new library"));
        QCOMPARE(QFileInfo(work + u"/delivery-491600/lib"_s).symLinkTarget(),
                 QFileInfo(work + u"/delivery-491600/data/app.so"_s).absoluteFilePath());
        QCOMPARE(QFileInfo(work + u"/delivery-491600/data/program"_s).symLinkTarget(),
                 QFileInfo(work + u"/delivery-491600/dropline"_s).absoluteFilePath());
        QCOMPARE(QFileInfo(work + u"/delivery-491600/data/top"_s).symLinkTarget(),
                 QFileInfo(work + u"/delivery-491600"_s).absoluteFilePath());
        QVERIFY(QFileInfo(work + u"/delivery-491600/dropline"_s).isExecutable());
        // Not a ZIP at all.
        writeFile(zip, "not a zip");
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, velkUnpack(zip, work));
        QVERIFY(!QFileInfo::exists(work));
    }

    void unpackRefusesCrafted_data() {
        QTest::addColumn<QList<CraftedEntry>>("entries");
        QTest::addColumn<UnpackLimits>("limits");
        QTest::addColumn<QString>("why");
        const UnpackLimits ceilings{kUnpackMaxEntries, kUnpackMaxBytes};
        const CraftedEntry top{"top/", 040755, {}};
        QTest::newRow("a disk") << QList<CraftedEntry>{top, {"top/disk", 060660, {}}} << ceilings
                                << u"no file, folder or link"_s;
        QTest::newRow("a terminal") << QList<CraftedEntry>{top, {"top/tty", 020666, {}}} << ceilings
                                    << u"no file, folder or link"_s;
        QTest::newRow("a socket") << QList<CraftedEntry>{top, {"top/socket", 0140755, {}}} << ceilings
                                  << u"no file, folder or link"_s;
        QList<CraftedEntry> many{top};
        for (int i = 0; i < 30; ++i)
            many << CraftedEntry{"top/f" + QByteArray::number(i), 0100644, "x"};
        QTest::newRow("too many entries")
            << many << UnpackLimits{20, kUnpackMaxBytes} << u"too many entries"_s;
        QTest::newRow("too large by its headers")
            << QList<CraftedEntry>{top, {"top/big", 0100644, QByteArray(2 << 20, 'x')}}
            << UnpackLimits{kUnpackMaxEntries, 1 << 20} << u"too large once unpacked"_s;
        // A few KiB that inflate to 8 MiB: refused by what its headers say, before a byte is
        // written; and when they lie, the entry is cut where they say and refused.
        QTest::newRow("inflates past the limit")
            << QList<CraftedEntry>{top, {"top/bomb", 0100644, QByteArray(8 << 20, '\0'), true}}
            << UnpackLimits{kUnpackMaxEntries, 1 << 20} << u"too large once unpacked"_s;
        QTest::newRow("inflates past its headers")
            << QList<CraftedEntry>{top, {"top/bomb", 0100644, QByteArray(8 << 20, '\0'), true, 100}}
            << UnpackLimits{kUnpackMaxEntries, 1 << 20} << u"not unpacked"_s;
    }
    void unpackRefusesCrafted() {
        QFETCH(QList<CraftedEntry>, entries);
        QFETCH(UnpackLimits, limits);
        QFETCH(QString, why);
        QTemporaryDir root;
        const QString zip = root.filePath(u"delivery-1.zip"_s);
        const QString work = root.filePath(u"unpacked_delivery"_s);
        writeFile(zip, craftedZip(entries));
        try {
            velkUnpack(zip, work, limits);
            QFAIL("unpacked");
        } catch (const VelkArchiveRefused &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(why), e.what());
        }
        QVERIFY(!QFileInfo::exists(work));
    }

    void unpackWithinTheLimits() {
        // Exactly at the limits is still a package; the default limits never go past the
        // ceilings nor take the disk's last free bytes.
        QTemporaryDir root;
        const QString zip = root.filePath(u"delivery-1.zip"_s);
        const QString work = root.filePath(u"unpacked_delivery"_s);
        QList<CraftedEntry> entries{{"top/", 040755, {}}};
        for (int i = 0; i < 9; ++i)
            entries << CraftedEntry{"top/f" + QByteArray::number(i), 0100644, QByteArray(1000, 'a' + i)};
        writeFile(zip, craftedZip(entries));
        velkUnpack(zip, work, {10, 9000});
        QCOMPARE(readAll(work + u"/top/f8"_s), QByteArray(1000, 'i'));
        QVERIFY_THROWS_EXCEPTION(VelkArchiveRefused, velkUnpack(zip, work, {9, 9000}));
        QVERIFY_THROWS_EXCEPTION(VelkArchiveRefused, velkUnpack(zip, work, {10, 8999}));
        const UnpackLimits limits = velkUnpackLimits(work);
        QCOMPARE(limits.entries, kUnpackMaxEntries);
        QVERIFY(limits.bytes <= kUnpackMaxBytes);
        QVERIFY(limits.bytes > 0);
        // (The toolkit's view of the disk needs the system's list of mounts, which a chroot lacks.)
        if (const QStorageInfo disk(root.path()); disk.isValid())
            QVERIFY(limits.bytes <= disk.bytesAvailable() - kUnpackSpareBytes);
        // A disk that cannot be asked keeps the ceilings rather than refusing every update.
        const UnpackLimits unknown = velkUnpackLimits(root.filePath(u"gone/nowhere/unpacked"_s));
        QCOMPARE(unknown.entries, kUnpackMaxEntries);
        QCOMPARE(unknown.bytes, kUnpackMaxBytes);
    }

    // Broken archives are refused whole, whatever libarchive says of them: one it gives no reason
    // for, and one broken after an entry whose name is bytes in no UTF-8 (which Qt cannot list)
    // was written.
    void brokenArchivesAreRefusedWhole_data() {
        QTest::addColumn<QByteArray>("zip");
        QTest::newRow("no reason given")
            << QByteArray::fromHex("504b030414564f2044656c69766572792f524541444d452e747874504b050600000000020"
                                   "0020086000000ea0000000000");
        QTest::newRow("a name in no UTF-8, then broken")
            << craftedZip({{"top/", 040755, {}},
                           {"top/d\x84", 0100644, QByteArray(64 << 10, '\0'), true, 100},
                           {"top/x", 0100644, "x"}},
                          false);
    }
    void brokenArchivesAreRefusedWhole() {
        QFETCH(QByteArray, zip);
        QTemporaryDir root;
        const QString path = root.filePath(u"delivery-1.zip"_s);
        const QString work = root.filePath(u"unpacked_delivery"_s);
        writeFile(path, zip);
        QVERIFY_THROWS_EXCEPTION(VelkArchiveRefused, velkUnpack(path, work));
        QVERIFY(!QFileInfo::exists(work));
    }

    void unpackTamesModes_data() {
        QTest::addColumn<quint32>("mode"); // as the archive gives it
        QTest::addColumn<int>("rights");   // as unpacked
        QTest::newRow("set-id, writable by all") << quint32(0106777) << 0755;
        QTest::newRow("set-group-id") << quint32(0102755) << 0755;
        QTest::newRow("writable by all") << quint32(0100666) << 0644;
        QTest::newRow("owner only") << quint32(0100700) << 0700;
        QTest::newRow("plain program") << quint32(0100755) << 0755;
        QTest::newRow("sticky folder, writable by all") << quint32(041777) << 0755;
    }
    void unpackTamesModes() {
        QFETCH(quint32, mode);
        QFETCH(int, rights);
        QTemporaryDir root;
        const QString zip = root.filePath(u"delivery-1.zip"_s);
        const QString work = root.filePath(u"unpacked_delivery"_s);
        const bool folder = (mode & 0170000) == 040000;
        writeFile(zip, craftedZip({{"top/", 040755, {}},
                                   {folder ? "top/it/" : "top/it", mode, {}},
                                   {"top/other", 0100644, "x"}}));
        velkUnpack(zip, work);
        struct stat unpacked {};
        QCOMPARE(::lstat(QFile::encodeName(work + u"/top/it"_s).constData(), &unpacked), 0);
        QCOMPARE(int(unpacked.st_mode & 07777), rights);
    }

    void shellScriptInstallsAfterTheProcessEnds_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("at exit") << false;
        QTest::newRow("restart now") << true;
    }
    void shellScriptInstallsAfterTheProcessEnds() {
        QFETCH(bool, restart);
        QTemporaryDir root;
        // The application's folder, with a quote and spaces in its path.
        const QString dest = root.filePath(u"Partner's apps/KALIVO Delivery"_s);
        QVERIFY(QDir().mkpath(dest + u"/data"_s));
        writeFile(dest + u"/dropline"_s, "#!/bin/sh\necho old > \"$(dirname \"$0\")/started\"\n",
                  kExecutable);
        writeFile(dest + u"/data/app.so"_s, "old library");
        writeFile(dest + u"/data/keep.txt"_s, "kept");
        const QString updates = root.filePath(u"velk updates"_s);
        QVERIFY(QDir().mkpath(updates));
        const QString zip = updates + u"/delivery-491600.zip"_s;
        QVERIFY(writeZip(zip, newBuild()));

        // The "application": a child process that ends a moment after the install starts.
        QProcess app;
        app.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 0.6"_s});
        QVERIFY(app.waitForStarted());

        FakeProcesses processes;
        processes.run = true;
        const auto installer = makeLinuxVelkInstaller(processes);
        const VelkInstallJob job{
            dest,   dest + u"/dropline"_s, app.processId(), restart, updates + u"/unpacked_delivery"_s, zip,
            updates};
        installer->prepare(job);
        QVERIFY(QFileInfo(updates + u"/delivery_apply.sh"_s).isFile());
        installer->launch(job);
        QCOMPARE(processes.started.size(), 1);
        QCOMPARE(processes.started.first().program, u"/bin/sh"_s);
        QCOMPARE(processes.started.first().arguments.mid(1),
                 QStringList({dest, dest + u"/dropline"_s, QString::number(app.processId()),
                              restart ? u"1"_s : u"0"_s, updates + u"/unpacked_delivery"_s, zip}));
        // Nothing is copied while the application runs.
        QTest::qWait(200);
        QCOMPARE(readAll(dest + u"/data/app.so"_s), QByteArray("old library"));

        // Under load the application may have ended during the wait above, and a QProcess that
        // has finished already makes waitForFinished fail: wait for its state instead.
        QTRY_COMPARE_WITH_TIMEOUT(app.state(), QProcess::NotRunning, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(dest + u"/data/app.so"_s), QByteArray("new library"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(zip), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(updates + u"/unpacked_delivery"_s), 5000);
        QCOMPARE(readAll(dest + u"/data/keep.txt"_s), QByteArray("kept"));
        QVERIFY(!QFileInfo::exists(zip + u".log"_s));
        if (restart) {
            QTRY_COMPARE_WITH_TIMEOUT(readAll(dest + u"/started"_s).trimmed(), QByteArray("491600"), 5000);
        } else {
            QTest::qWait(300);
            QVERIFY(!QFileInfo::exists(dest + u"/started"_s));
        }
    }

    void failedCopyWritesTheLog() {
        QTemporaryDir root;
        const QString dest = root.filePath(u"app"_s);
        QVERIFY(QDir().mkpath(dest));
        // A file where the new build has a folder: the copy cannot go on.
        writeFile(dest + u"/data"_s, "in the way");
        const QString updates = root.filePath(u"updates"_s);
        QVERIFY(QDir().mkpath(updates));
        const QString zip = updates + u"/delivery-491600.zip"_s;
        QVERIFY(writeZip(zip, newBuild()));
        FakeProcesses processes;
        processes.run = true;
        const auto installer = makeLinuxVelkInstaller(processes);
        // The id of a process that has ended already (a finished QProcess reports 0, so it is
        // read while the process runs).
        QProcess ended;
        ended.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 0.1"_s});
        QVERIFY(ended.waitForStarted());
        const qint64 endedId = ended.processId();
        // With an id of 0 the script would be given no real process to wait for.
        QVERIFY(endedId > 0);
        QVERIFY(ended.waitForFinished());
        const VelkInstallJob job{
            dest, dest + u"/dropline"_s, endedId, false, updates + u"/unpacked_delivery"_s, zip, updates};
        installer->prepare(job);
        installer->launch(job);
        // The process has already ended, so the script can go straight to copying and the log is
        // only a matter of its running time.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(zip + u".log"_s), 10000);
        // A little longer, so that any further lines would be in the log before they are counted.
        // One failure is to leave exactly one line.
        QTest::qWait(200);
        const QList<QByteArray> lines = readAll(zip + u".log"_s).trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("copy failed"), lines.first().constData());
        // A failed install keeps the ZIP, while a good one removes it.
        QVERIFY(QFileInfo::exists(zip));
    }

    void installIsWholeOrNotAtAll_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<qint64>("fileLimit"); // the largest file the copy may write; 0: no limit
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << QString() << qint64(0) << true;
        // The new build's files are 8, 64 and 512 KiB: the copy is cut off (killed, as a full disk
        // would stop it) at its first file, after one, or after two, in whatever order it goes.
        QTest::newRow("full at the first file") << QString() << qint64(4 << 10) << false;
        QTest::newRow("full after a file") << QString() << qint64(32 << 10) << false;
        QTest::newRow("full at the last file") << QString() << qint64(256 << 10) << false;
        QTest::newRow("a file where a folder goes") << u"file in the way"_s << qint64(0) << false;
        // A swap broken off between its renames: the old program is put back, then installed over.
        QTest::newRow("after a broken swap") << u"broken swap"_s << qint64(0) << true;
    }
    void installIsWholeOrNotAtAll() {
        QFETCH(QString, fault);
        QFETCH(qint64, fileLimit);
        QFETCH(bool, installed);
        QTemporaryDir root;
        const QString dest = root.filePath(u"KALIVO Delivery"_s);
        QVERIFY(QDir().mkpath(dest + u"/data/qml"_s));
        writeFile(dest + u"/dropline"_s, "#!/bin/sh\necho old > \"$(dirname \"$0\")/started\"\n",
                  kExecutable);
        writeFile(dest + u"/data/app.so"_s, "old library");
        writeFile(dest + u"/data/qml/a.qml"_s, "old view");
        writeFile(dest + u"/data/keep.txt"_s, "kept");
        if (fault == u"file in the way"_s)
            writeFile(dest + u"/data/big"_s, "a file where the new build has a folder");
        const Tree before = treeOf(dest);
        const QString updates = root.filePath(u"updates"_s);
        QVERIFY(QDir().mkpath(updates));
        const QString zip = updates + u"/delivery-491600.zip"_s;
        QList<ZipEntry> build = newBuild();
        build << ZipEntry{"delivery-491600/data/qml/", {}, ZipEntry::Folder}
              << ZipEntry{"delivery-491600/data/qml/a.qml", QByteArray(8 << 10, 'a')}
              << ZipEntry{"delivery-491600/data/big/", {}, ZipEntry::Folder}
              << ZipEntry{"delivery-491600/data/big/b.bin", QByteArray(64 << 10, 'b')}
              << ZipEntry{"delivery-491600/data/c.bin", QByteArray(512 << 10, 'c')};
        QVERIFY(writeZip(zip, build));
        if (fault == u"broken swap"_s)
            QVERIFY(QDir().rename(dest, root.filePath(u".KALIVO Delivery.update-old"_s)));

        FakeProcesses processes;
        const auto installer = makeLinuxVelkInstaller(processes);
        const VelkInstallJob job{
            dest, dest + u"/dropline"_s, 0, true, updates + u"/unpacked_delivery"_s, zip, updates};
        installer->prepare(job);
        installer->launch(job);
        // The script as launched, run here to its end, with the file size limit a full disk sets.
        QProcess script;
        if (fileLimit > 0)
            script.setChildProcessModifier([fileLimit] {
                const rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        script.start(processes.started.first().program, processes.started.first().arguments);
        QVERIFY(script.waitForFinished(60000));

        // Whichever program is there, it is whole, and it is the one started again.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dest + u"/started"_s), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(dest + u"/started"_s).trimmed(),
                                  installed ? QByteArray("491600") : QByteArray("old"), 10000);
        QFile::remove(dest + u"/started"_s);
        const Tree after = treeOf(dest);
        if (installed) {
            QCOMPARE(after.value(u"data/c.bin"_s).bytes, QByteArray(512 << 10, 'c'));
            QCOMPARE(after.value(u"data/big/b.bin"_s).bytes, QByteArray(64 << 10, 'b'));
            QCOMPARE(after.value(u"data/qml/a.qml"_s).bytes, QByteArray(8 << 10, 'a'));
            QCOMPARE(after.value(u"data/app.so"_s).bytes, QByteArray("new library"));
            QCOMPARE(after.value(u"data/keep.txt"_s).bytes, QByteArray("kept"));
            QVERIFY(!QFileInfo::exists(zip));
            QVERIFY(!QFileInfo::exists(zip + u".log"_s));
        } else {
            QCOMPARE(after, before);
            QVERIFY(QFileInfo::exists(zip));
            const QList<QByteArray> lines = readAll(zip + u".log"_s).trimmed().split('\n');
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains("copy failed"), lines.first().constData());
        }
        // Nothing of the swap is left beside the program folder.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({u"KALIVO Delivery"_s, u"updates"_s}));
    }

    // Checks only the script's text and the start command, so it needs no Windows. The process id
    // 77 is made up, and the fake is not told to run anything.
    void windowsScriptWrittenWithBom() {
        QTemporaryDir root;
        FakeProcesses processes;
        const auto installer = makeWindowsVelkInstaller(processes);
        const VelkInstallJob job{u"C:/Apps/KALIVO"_s,
                                 u"C:/Apps/KALIVO/dropline.exe"_s,
                                 77,
                                 true,
                                 root.filePath(u"unpacked_delivery"_s),
                                 root.filePath(u"delivery-2.zip"_s),
                                 root.path()};
        installer->prepare(job);
        const QByteArray script = readAll(root.filePath(u"delivery_apply.ps1"_s));
        // Windows PowerShell reads a script without this mark in the system's code page, which
        // would garble paths with other characters.
        QVERIFY(script.startsWith("\xEF\xBB\xBF$zip = '"));
        // The job asks for a restart, so the script ends by starting the program. Lines end with
        // CR LF.
        QVERIFY(script.endsWith("Start-Process -FilePath $exe\r\n"));
        installer->launch(job);
        QCOMPARE(processes.started.size(), 1);
        QCOMPARE(processes.started.first().program, u"powershell.exe"_s);
        // Compares the fixed switches up to -File; what follows them is not compared.
        QCOMPARE(processes.started.first().arguments.mid(0, 6),
                 QStringList({u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-WindowStyle"_s,
                              u"Hidden"_s, u"-File"_s}));
        // From here the fake refuses to start programs. The prepared job is launched again, and
        // the refusal has to reach the caller as an exception.
        processes.starting = false;
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, installer->launch(job));
    }
};

// The tests need timers and processes but no GUI.
QTEST_GUILESS_MAIN(TestVelkInstall)
#include "tst_velk_install.moc"
