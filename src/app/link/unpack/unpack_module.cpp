// The module `unpack`: an update archive checked and unpacked with libarchive (see link/unpack.h),
// loaded on first use so that a start-up loads neither libarchive nor its compression libraries.
#include "link/unpack.h"
#include "platform/module_export.h"

#include <archive.h>
#include <archive_entry.h>
#include <filesystem>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace {

// Why the archive is not unpacked; the entry point hands it back as text.
using UnpackError = std::runtime_error;

// libarchive's reason for the last failure; it gives none for some broken archives.
std::string reasonOf(struct archive *archive) {
    const char *reason = archive_error_string(archive);
    return reason ? reason : "no reason given";
}

// The work folder removed with everything in it, by the bytes of its entries' names: an archive
// may name an entry in bytes that are no UTF-8, which Qt's own listing cannot see (and so cannot
// remove).
void removeWorkFolder(const QString &work) {
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(work).toStdString()), error);
}

// A name that starts at a root: a leading separator or a drive. Both separators count, as a ZIP
// made on Windows may use either.
bool absolute(const QString &name) {
    return name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
           (name.size() >= 2 && name.at(1) == QLatin1Char(':'));
}

// A name inside the archive that would land outside the work folder: absolute or with a ".."
// segment.
bool escapes(const QString &name) {
    if (absolute(name))
        return true;
    const QStringList segments = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return segments.contains(QStringLiteral(".."));
}

// Where a name lands, segment by segment, as the disk writer reads it: empty and "." segments
// name nothing ("top/." is the top folder itself, "./x" the file x at the top).
QStringList placeOf(const QString &name) {
    QStringList place = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    place.removeAll(QStringLiteral("."));
    return place;
}

// A symbolic link named `name` points inside its archive's top folder. Its target, read from the
// link's own folder, may climb with leading ".." segments, no higher than the top folder, and
// then only go down: a ".." after a name could climb through another link of the archive
// ("top/s -> ." and then "top/e -> s/.." would name the folder above the top one).
bool linkLeavesTop(const QString &name, const QString &target) {
    if (target.isEmpty() || absolute(target))
        return true;
    QStringList place = placeOf(name);
    if (!place.isEmpty())
        place.removeLast(); // the link's own folder, the top folder first
    bool descending = false;
    for (const QString &segment :
         target.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (descending || place.size() <= 1)
                return true;
            place.removeLast();
            continue;
        }
        descending = true;
    }
    return false;
}

QString topOf(const QString &name) {
    return placeOf(name).value(0);
}

using ArchivePtr = std::unique_ptr<struct archive, int (*)(struct archive *)>;

ArchivePtr openZip(const QString &zip) {
    ArchivePtr reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(zip).constData(), 64 * 1024) != ARCHIVE_OK)
        throw UnpackError(std::string("archive not readable: ") + reasonOf(reader.get()));
    return reader;
}

QString entryName(struct archive_entry *entry) {
    const char *utf8 = archive_entry_pathname_utf8(entry);
    return utf8 ? QString::fromUtf8(utf8) : QFile::decodeName(archive_entry_pathname(entry));
}

// The kinds of entry a program folder holds; anything else (a device, a pipe, a socket) is refused.
bool plainKind(struct archive_entry *entry) {
    const auto kind = archive_entry_filetype(entry);
    return kind == AE_IFREG || kind == AE_IFDIR || kind == AE_IFLNK;
}

// First pass: every entry checked, before anything is written: its name and kind, where its link
// points, the shape of the whole, and the entries and the sizes their headers give against the
// limits (the bytes really written are counted again while unpacking, as a header may say less).
void checkEntries(const QString &zip, const UnpackLimits &limits) {
    ArchivePtr reader = openZip(zip);
    struct archive_entry *entry = nullptr;
    QString top;
    bool inside = false; // something below the top folder
    qint64 entries = 0;
    qint64 declared = 0;
    int result = ARCHIVE_OK;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (++entries > limits.entries)
            throw UnpackError("the archive has too many entries");
        const QString name = entryName(entry);
        const QStringList place = placeOf(name);
        if (place.isEmpty() || escapes(name))
            throw UnpackError("archive entry outside the work folder: " + name.toStdString());
        if (!plainKind(entry))
            throw UnpackError("archive entry that is no file, folder or link: " + name.toStdString());
        const QString first = place.first();
        if (top.isEmpty())
            top = first;
        else if (first != top)
            throw UnpackError("the archive is not one top folder");
        if (const char *hard = archive_entry_hardlink(entry)) {
            const QString target = QString::fromUtf8(hard);
            if (escapes(target) || topOf(target) != top)
                throw UnpackError("archive link outside the top folder: " + name.toStdString());
        }
        if (archive_entry_filetype(entry) == AE_IFLNK) {
            const char *target = archive_entry_symlink(entry);
            if (!target || linkLeavesTop(name, QString::fromUtf8(target)))
                throw UnpackError("archive link outside the top folder: " + name.toStdString());
        }
        if (place.size() > 1)
            inside = true;
        else if (archive_entry_filetype(entry) != AE_IFDIR)
            throw UnpackError("the archive is not one top folder");
        if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_size_is_set(entry)) {
            declared += qMax<qint64>(archive_entry_size(entry), 0);
            if (declared > limits.bytes)
                throw UnpackError("the archive is too large once unpacked");
        }
    }
    if (result != ARCHIVE_EOF)
        throw UnpackError(std::string("archive broken: ") + reasonOf(reader.get()));
    if (!inside)
        throw UnpackError("the archive is not one top folder");
}

// libarchive's guards work on the names as written, relative to the working folder (as its own
// tools do with -C): the working folder is the work folder while the entries are written, and
// goes back afterwards, however the unpacking ends.
class InFolder {
public:
    explicit InFolder(const QString &folder) : m_previous(QDir::currentPath()) {
        if (!QDir::setCurrent(folder))
            throw UnpackError("work folder not entered");
    }
    ~InFolder() { QDir::setCurrent(m_previous); }
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    QString m_previous;
};

// Rights as the archive gives them, less what a program folder must never carry: set-id and
// sticky bits, and writing by the group or by others.
constexpr int kTameMode = 0755;

void extractAll(const QString &zip, const QString &work, const UnpackLimits &limits) {
    ArchivePtr reader = openZip(QFileInfo(zip).absoluteFilePath());
    ArchivePtr writer(archive_write_disk_new(), &archive_write_free);
    // libarchive's own guards as well: no absolute names, no "..", nothing written through a link.
    archive_write_disk_set_options(
        writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                          ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
    archive_write_disk_set_standard_lookup(writer.get());
    const InFolder inside(work);
    struct archive_entry *entry = nullptr;
    qint64 entries = 0;
    qint64 written = 0;
    int result = ARCHIVE_OK;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (++entries > limits.entries)
            throw UnpackError("the archive has too many entries");
        archive_entry_set_perm(entry, archive_entry_perm(entry) & kTameMode);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            throw UnpackError(std::string("not unpacked: ") + reasonOf(writer.get()));
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int read = ARCHIVE_OK;
        while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            // Refused before the block that would cross the limit is written (a block past a
            // hole counts from the file's start).
            written += qint64(size);
            if (written > limits.bytes || offset + qint64(size) > limits.bytes)
                throw UnpackError("the archive is too large once unpacked");
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                throw UnpackError(std::string("not unpacked: ") + reasonOf(writer.get()));
        }
        if (read != ARCHIVE_EOF)
            throw UnpackError(std::string("archive broken: ") + reasonOf(reader.get()));
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            throw UnpackError(std::string("not unpacked: ") + reasonOf(writer.get()));
    }
    if (result != ARCHIVE_EOF)
        throw UnpackError(std::string("archive broken: ") + reasonOf(reader.get()));
}

} // namespace

extern "C" DROPLINE_MODULE_EXPORT bool dropline_unpack_bounded(const QString &zip, const QString &work,
                                                               const UnpackLimits &limits, QString *error) {
    removeWorkFolder(work);
    try {
        checkEntries(zip, limits);
        if (!QDir().mkpath(work))
            throw UnpackError("work folder not made");
        extractAll(zip, work, limits);
        return true;
    } catch (const std::exception &e) {
        removeWorkFolder(work);
        *error = QString::fromStdString(e.what());
        return false;
    }
}
