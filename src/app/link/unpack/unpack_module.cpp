// The module `unpack`: an update archive checked and unpacked with libarchive (see link/unpack.h),
// loaded on first use so that a start-up loads neither libarchive nor its compression libraries.
#include "link/unpack.h"
#include "platform/module_export.h"

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Why the archive is not unpacked; the entry point hands it back as text.
using UnpackError = std::runtime_error;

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

// A symbolic link named `name` whose target `target`, read from the link's own folder, leaves
// the work folder (or is absolute).
bool linkLeaves(const QString &name, const QString &target) {
    if (target.isEmpty() || absolute(target))
        return true;
    // Resolve the target against the link's own folder, segment by segment.
    QStringList place = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!place.isEmpty())
        place.removeLast();
    for (const QString &segment :
         target.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (place.isEmpty())
                return true;
            place.removeLast();
            continue;
        }
        place << segment;
    }
    return false;
}

QString topOf(const QString &name) {
    return name.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
}

using ArchivePtr = std::unique_ptr<struct archive, int (*)(struct archive *)>;

ArchivePtr openZip(const QString &zip) {
    ArchivePtr reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(zip).constData(), 64 * 1024) != ARCHIVE_OK)
        throw UnpackError(std::string("archive not readable: ") + archive_error_string(reader.get()));
    return reader;
}

QString entryName(struct archive_entry *entry) {
    const char *utf8 = archive_entry_pathname_utf8(entry);
    return utf8 ? QString::fromUtf8(utf8) : QFile::decodeName(archive_entry_pathname(entry));
}

// First pass: every name checked, before anything is written.
void checkEntries(const QString &zip) {
    ArchivePtr reader = openZip(zip);
    struct archive_entry *entry = nullptr;
    QString top;
    bool inside = false; // something below the top folder
    int result = ARCHIVE_OK;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString name = entryName(entry);
        if (name.isEmpty() || escapes(name))
            throw UnpackError("archive entry outside the work folder: " + name.toStdString());
        if (const char *hard = archive_entry_hardlink(entry)) {
            if (escapes(QString::fromUtf8(hard)))
                throw UnpackError("archive link outside the work folder: " + name.toStdString());
        }
        if (archive_entry_filetype(entry) == AE_IFLNK) {
            const char *target = archive_entry_symlink(entry);
            if (!target || linkLeaves(name, QString::fromUtf8(target)))
                throw UnpackError("archive link outside the work folder: " + name.toStdString());
        }
        const QString first = topOf(name);
        if (top.isEmpty())
            top = first;
        else if (first != top)
            throw UnpackError("the archive is not one top folder");
        if (name.section(QLatin1Char('/'), 1, -1, QString::SectionSkipEmpty).size() > 0)
            inside = true;
        else if (archive_entry_filetype(entry) != AE_IFDIR)
            throw UnpackError("the archive is not one top folder");
    }
    if (result != ARCHIVE_EOF)
        throw UnpackError(std::string("archive broken: ") + archive_error_string(reader.get()));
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

void extractAll(const QString &zip, const QString &work) {
    ArchivePtr reader = openZip(QFileInfo(zip).absoluteFilePath());
    ArchivePtr writer(archive_write_disk_new(), &archive_write_free);
    // libarchive's own guards as well: no absolute names, no "..", nothing written through a link.
    archive_write_disk_set_options(
        writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                          ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
    archive_write_disk_set_standard_lookup(writer.get());
    const InFolder inside(work);
    struct archive_entry *entry = nullptr;
    int result = ARCHIVE_OK;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            throw UnpackError(std::string("not unpacked: ") + archive_error_string(writer.get()));
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int read = ARCHIVE_OK;
        while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                throw UnpackError(std::string("not unpacked: ") + archive_error_string(writer.get()));
        }
        if (read != ARCHIVE_EOF)
            throw UnpackError(std::string("archive broken: ") + archive_error_string(reader.get()));
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            throw UnpackError(std::string("not unpacked: ") + archive_error_string(writer.get()));
    }
    if (result != ARCHIVE_EOF)
        throw UnpackError(std::string("archive broken: ") + archive_error_string(reader.get()));
}

} // namespace

extern "C" DROPLINE_MODULE_EXPORT bool dropline_unpack(const QString &zip, const QString &work, QString *error) {
    QDir(work).removeRecursively();
    try {
        checkEntries(zip);
        if (!QDir().mkpath(work))
            throw UnpackError("work folder not made");
        extractAll(zip, work);
        return true;
    } catch (const std::exception &e) {
        QDir(work).removeRecursively();
        *error = QString::fromStdString(e.what());
        return false;
    }
}
