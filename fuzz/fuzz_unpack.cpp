// Fuzz target: the update archive's unpack step. Each input is the bytes of a ZIP file, unpacked
// as the install step unpacks it (velkUnpack, through the module `unpack`) into a work folder of a
// scratch folder that also holds files that are not the archive's. Besides not crashing: the
// archive is refused (leaving no work folder) or unpacked inside the work folder as one top
// folder with no link leading out of that folder, only files, folders and links with tame modes; nothing
// else in the scratch folder changes, and the working folder of the process is the same
// afterwards.
#include "fuzz_check.h"
#include "fuzz_run.h"
#include "link/unpack.h"
#include "link/velk_install.h"
#include "platform/app_modules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>
#include <vector>

namespace {

const QByteArray kBeside = "a file beside the work folder";

struct Scratch {
    QTemporaryDir root;
    QString zip() const { return root.path() + QStringLiteral("/box/delivery-491600.zip"); }
    QString work() const { return root.path() + QStringLiteral("/box/unpacked_delivery"); }
    QString beside() const { return root.path() + QStringLiteral("/box/beside.txt"); }
    QString above() const { return root.path() + QStringLiteral("/above.txt"); }
};

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the scratch folder's files are written");
}

QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The scratch folder is walked by its bytes: an archive may name its entries in bytes that are no
// text in any encoding, which Qt's own listing cannot show.
namespace fs = std::filesystem;

fs::path pathOf(const QString &path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// A link's target, after every link on the way is followed, inside the folder. A link that
// cannot be followed to the end (a loop of links) leads nowhere.
bool inside(const fs::path &link, const fs::path &within) {
    std::error_code error;
    const fs::path folder = fs::canonical(within, error);
    check(!error, "the top folder can be named");
    const fs::path target = fs::weakly_canonical(link, error);
    if (error)
        return true;
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return end == folder.end();
}

void checkUnpacked(const Scratch &scratch) {
    const fs::path work = pathOf(scratch.work());
    const std::vector<fs::directory_entry> top{fs::directory_iterator(work), fs::directory_iterator()};
    check(top.size() == 1 && top.front().is_directory() && !top.front().is_symlink(),
          "an unpacked archive is one top folder");
    const fs::path folder = top.front().path();
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(work)) {
        if (entry.is_symlink()) {
            check(inside(entry.path(), folder), "no link of an unpacked archive leads out of its top folder");
            continue;
        }
        const fs::perms rights = entry.symlink_status().permissions();
        check((rights & (fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit |
                         fs::perms::group_write | fs::perms::others_write)) == fs::perms::none,
              "nothing unpacked is set-id, sticky or writable by others");
        const fs::file_type type = entry.symlink_status().type();
        check(type == fs::file_type::regular || type == fs::file_type::directory,
              "only files, folders and links are unpacked");
    }
}

// Everything in the scratch folder is the archive, the two files that were there, or inside the
// work folder.
void checkScratch(const Scratch &scratch) {
    check(read(scratch.beside()) == kBeside && read(scratch.above()) == kBeside,
          "the files beside the work folder are untouched");
    const fs::path work = pathOf(scratch.work());
    const std::set<fs::path> known = {pathOf(scratch.root.path() + QStringLiteral("/box")),
                                      pathOf(scratch.zip()), pathOf(scratch.beside()),
                                      pathOf(scratch.above()), work};
    for (auto it = fs::recursive_directory_iterator(pathOf(scratch.root.path()));
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == work) {
            it.disable_recursion_pending();
            continue;
        }
        check(known.count(it->path()) == 1, "nothing is written outside the work folder");
    }
}

} // namespace

// The module is loaded before the runs, so that libFuzzer counts its code from the start.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    check(moduleFunction(QStringLiteral("unpack"), DROPLINE_UNPACK_ENTRY) != nullptr,
          "the module unpack loads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    ensureFuzzApplication();
    static Scratch scratch;
    std::error_code error;
    fs::remove_all(pathOf(scratch.root.path()), error);
    check(!error && fs::create_directories(pathOf(scratch.root.path() + QStringLiteral("/box")), error),
          "the scratch folder is made anew");
    write(scratch.zip(), fuzzInput(data, size));
    write(scratch.beside(), kBeside);
    write(scratch.above(), kBeside);
    const QString folder = QDir::currentPath();

    bool unpacked = false;
    try {
        velkUnpack(scratch.zip(), scratch.work());
        unpacked = true;
    } catch (const VelkInstallError &) {
        check(!fs::exists(pathOf(scratch.work()), error), "a refused archive leaves no work folder");
    }
    check(QDir::currentPath() == folder, "the working folder is the same afterwards");
    if (unpacked)
        checkUnpacked(scratch);
    checkScratch(scratch);
    return 0;
}
