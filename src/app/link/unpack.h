// Unpacking an update archive lives in the module `unpack` (link/unpack/), loaded the first time
// an update is installed: a start-up loads neither libarchive nor its compression libraries.
// This is all the application library and the module share.
#pragma once

#include <QString>

// The module's entry point: the ZIP `zip` checked (every name inside one top folder, no link
// leading out of it) and unpacked into the folder `work`, made anew. False, with `error` saying
// why and nothing left in `work`, when the archive is refused or cannot be unpacked.
#define DROPLINE_UNPACK_ENTRY "dropline_unpack"
using UnpackEntry = bool (*)(const QString &zip, const QString &work, QString *error);
