// Update archives for the install tests: ZIPs written by libarchive from a list of entries, and
// hand-made ZIPs whose headers say what a crafted archive would (any Unix mode, including the
// kinds libarchive refuses to write, and a size that lies about a compressed entry).
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <zlib.h>

// One entry of a test archive: a file with its bytes, a folder, or a symbolic or hard link.
struct ZipEntry {
    enum Kind { File, Folder, Symlink, Hardlink };
    QByteArray name;
    QByteArray data; // the link's target for links
    Kind kind = File;
    int mode = 0; // 0: 0755 for a folder, 0644 for the rest
};

Q_DECLARE_METATYPE(ZipEntry)

inline bool writeZip(const QString &path, const QList<ZipEntry> &entries) {
    struct archive *zip = archive_write_new();
    archive_write_set_format_zip(zip);
    if (archive_write_open_filename(zip, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    for (const ZipEntry &e : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        switch (e.kind) {
        case ZipEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case ZipEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.constData());
            break;
        case ZipEntry::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.data.constData());
            break;
        }
        archive_entry_set_perm(entry, e.mode ? e.mode : e.kind == ZipEntry::Folder ? 0755 : 0644);
        archive_write_header(zip, entry);
        if (e.kind == ZipEntry::File && !e.data.isEmpty())
            archive_write_data(zip, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
    return true;
}

// One entry of a hand-made ZIP: its name, its whole Unix mode (kind and rights), its bytes, and
// the uncompressed size its headers give (-1: the true one). Deflated when `deflate` is set.
struct CraftedEntry {
    QByteArray name;
    quint32 mode = 0100644;
    QByteArray data;
    bool deflate = false;
    qint64 claimedSize = -1;
};

// A ZIP made by hand from `entries`: "made by" Unix, so the modes are read from it as given; its
// names marked as UTF-8 unless `utf8Names` is false (then they are bytes in no stated encoding).
inline QByteArray craftedZip(const QList<CraftedEntry> &entries, bool utf8Names = true) {
    const quint16 flags = utf8Names ? 0x0800 : 0;
    const auto put16 = [](QByteArray &out, quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&](QByteArray &out, quint32 v) {
        put16(out, quint16(v & 0xffff));
        put16(out, quint16(v >> 16));
    };
    QByteArray out, central;
    for (const CraftedEntry &e : entries) {
        QByteArray stored = e.data;
        if (e.deflate) {
            // Raw deflate: zlib's stream without its header and trailer.
            z_stream z{};
            deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
            stored.resize(int(deflateBound(&z, uLong(e.data.size()))));
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(e.data.constData()));
            z.avail_in = uInt(e.data.size());
            z.next_out = reinterpret_cast<Bytef *>(stored.data());
            z.avail_out = uInt(stored.size());
            deflate(&z, Z_FINISH);
            stored.resize(int(z.total_out));
            deflateEnd(&z);
        }
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size())));
        const quint32 size = quint32(e.claimedSize >= 0 ? e.claimedSize : e.data.size());
        const quint16 method = e.deflate ? 8 : 0;
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, quint32(stored.size()));
        put32(out, size);
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += stored;

        put32(central, 0x02014b50);
        put16(central, (3 << 8) | 20); // made by Unix
        put16(central, 20);
        put16(central, flags);
        put16(central, method);
        put32(central, 0);
        put32(central, crc);
        put32(central, quint32(stored.size()));
        put32(central, size);
        put16(central, quint16(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.mode << 16);
        put32(central, offset);
        central += e.name;
    }
    const quint32 centralAt = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}
