#include "app_modules.h"

#include "core/log.h"

#include <map>
#include <memory>
#include <QDir>
#include <QLibrary>

QFunctionPointer moduleFunction(const QString &name, const char *symbol) {
    // Loaded once and kept for the run: what a module made may live as long as the application.
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        auto library = std::make_unique<QLibrary>(QDir(applicationLibraryFolder()).filePath(name));
        if (!library->load())
            qCWarning(lcPlatform) << "module" << name << "not loaded:" << library->errorString();
        it = loaded.emplace(name, std::move(library)).first;
    }
    if (!it->second->isLoaded())
        return nullptr;
    const QFunctionPointer function = it->second->resolve(symbol);
    if (!function)
        qCWarning(lcPlatform) << "module" << name << "has no" << symbol;
    return function;
}
