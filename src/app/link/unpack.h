// Unpacking an update archive lives in the module `unpack` (link/unpack/), loaded the first time
// an update is installed: a start-up loads neither libarchive nor its compression libraries.
// This is all the application library and the module share.
#pragma once

#include <QString>
#include <QtGlobal>

// The most an archive may hold once unpacked: its entries (files, folders and links) and the
// bytes of its files. An archive that would cross either is refused before it does.
struct UnpackLimits {
    qint64 entries = 0;
    qint64 bytes = 0;
};

// The ceilings, far above a real package (a handful of entries, a few MiB), and what is left free
// on the disk of the work folder however large the archive: the bytes a package may take are the
// smaller of the ceiling and the free space less this margin.
inline constexpr qint64 kUnpackMaxEntries = 10000;
inline constexpr qint64 kUnpackMaxBytes = qint64(1) << 30;     // 1 GiB
inline constexpr qint64 kUnpackSpareBytes = qint64(256) << 20; // 256 MiB

// The module's entry point: the ZIP `zip` checked (every name inside one top folder, every link
// pointing inside it, only files, folders and links, within `limits`) and unpacked into the
// folder `work`, made anew, with tame modes (no set-id or sticky bits, nothing writable by group
// or others). False, with `error` saying why and nothing left in `work`, when the archive is
// refused or cannot be unpacked.
// Named for its arguments: an application library never calls a module of another shape.
#define DROPLINE_UNPACK_ENTRY "dropline_unpack_bounded"
using UnpackEntry = bool (*)(const QString &zip, const QString &work, const UnpackLimits &limits,
                             QString *error);
