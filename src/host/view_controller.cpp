#include "view_controller.h"

#include "entry.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

// How the application library is loaded. Its symbols are looked up first among the libraries
// it depends on, then among the program's: the program has some sixty libraries loaded by then,
// and a library that calls its own exported functions (SQLite does, hundreds of them) would
// otherwise have each looked up through all sixty before its own turn comes (about 1.8 ms of
// the load). Only Linux has the hint; a build with a sanitizer keeps the plain load, which its
// runtime requires.
QLibrary::LoadHints appLibraryHints() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return {};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return {};
#else
    return QLibrary::DeepBindHint;
#endif
#else
    return QLibrary::DeepBindHint;
#endif
}

} // namespace

ViewController::ViewController(QQuickWindow &window, const Project &project)
    : m_window(window), m_project(project), m_engine(std::make_unique<QQmlEngine>()),
      m_library(project.appLibrary) {
    m_library.setLoadHints(appLibraryHints());
    if (!m_library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(m_library.errorString()));
        return;
    }
    m_entry = reinterpret_cast<void *>(m_library.resolve(DROPLINE_APP_ENTRY));
}

// The engine goes first: the application's objects live in it and their code in the library.
ViewController::~ViewController() { m_engine.reset(); }

bool ViewController::run() {
    std::vector<const char *> argv;
    for (const QByteArray &arg : m_project.arguments)
        argv.push_back(arg.constData());
    const auto entry = reinterpret_cast<DroplineAppMain>(m_entry);
    return entry(m_engine.get(), &m_window, int(argv.size()), argv.data()) == 0;
}
