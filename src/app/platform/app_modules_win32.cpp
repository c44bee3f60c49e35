/*
 * Finds the loaded module that contains this function's address and returns the folder of its
 * file.
 */
#include "app_modules.h"

#include <iterator>
#include <QFileInfo>
#include <windows.h>

QString applicationLibraryFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&applicationLibraryFolder), &self))
        return {};
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(self, path, DWORD(std::size(path)));
    // A completely filled buffer means the path was cut off, so no folder is returned.
    if (length == 0 || length == std::size(path))
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
}
