/*
 * Asks the dynamic linker which loaded file contains this function and returns that file's folder.
 */
#include "app_modules.h"

#include <dlfcn.h>
#include <QFileInfo>

QString applicationLibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&applicationLibraryFolder), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}
