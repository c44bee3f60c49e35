/*
 * Loads the application library, resolves its entry point and passes it the engine, the window and
 * the arguments. run() calls the resolved pointer unchecked, so engine() must be non-null first.
 */
#include "view_controller.h"

#include "entry.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>

ViewController::ViewController(QQuickWindow &window, const Project &project)
    : m_window(window), m_project(project), m_engine(std::make_unique<QQmlEngine>()),
      m_library(project.appLibrary) {
    if (!m_library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(m_library.errorString()));
        return;
    }
    m_entry = reinterpret_cast<void *>(m_library.resolve(DROPLINE_APP_ENTRY));
}

// The engine goes first: the application's objects live in it and their code in the library.
ViewController::~ViewController() { m_engine.reset(); }

bool ViewController::run() {
    // Borrows the bytes of the project's arguments; no null ends the array, so the count matters.
    std::vector<const char *> argv;
    for (const QByteArray &arg : m_project.arguments)
        argv.push_back(arg.constData());
    const auto entry = reinterpret_cast<DroplineAppMain>(m_entry);
    return entry(m_engine.get(), &m_window, int(argv.size()), argv.data()) == 0;
}
