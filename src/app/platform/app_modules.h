// Parts of the application kept in libraries of their own beside the application library
// (data/<name>.so, data\<name>.dll) and loaded the first time they are needed: a start-up does not
// load them, nor the libraries they bring (QtMultimedia and the sound system's libraries; the
// archive library and its compression libraries).
#pragma once

#include <QString>

// The address of the function `symbol` of module `name`, the module loaded on the first call; null
// when it cannot be loaded (said in the log once) or lacks the function (said at each call). The
// window's thread only.
QFunctionPointer moduleFunction(const QString &name, const char *symbol);

// The folder of the application library, where its modules are. Empty when the system does not
// say.
QString applicationLibraryFolder();
