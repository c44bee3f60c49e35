# Precompiled headers. Most of what a source file of the application, of its tests or of the
# stand-in costs to compile is reading the toolkit's, QCoro's, nlohmann-json's and cpp-httplib's
# headers; each family of targets below reads them once. A family shares one set of compile
# flags: GCC refuses (and with -Werror fails on) a precompiled header built with other macros.
# A target of a family uses `target_precompile_headers(<target> REUSE_FROM <owner>)`; those built
# on the application use dropline_app_headers_of_fakes() below.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, to check that every file includes
# what it uses.

# What the application library and everything built on it include most: Qt Core to Quick,
# the coroutine tasks and the JSON records (also what the compiled views include).
set(DROPLINE_APP_HEADERS
    <memory> <optional> <functional> <string> <vector> <chrono>
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
    <QtCore/QVariant> <QtCore/QPointer> <QtCore/QUrl> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QTimer> <QtCore/QRegularExpression>
    <QtGui/QColor> <QtGui/QImage>
    <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>
    <QtQml/QQmlEngine> <QtQml/QJSValue> <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h>
    <QtQuick/QQuickItem> <QtQuick/QQuickWindow>
    <QCoroTask> <QCoroNetworkReply>
    <nlohmann/json.hpp>)

# What the controls style's compiled views include: the same toolkit headers without the
# application's strict definitions (its generated code is the toolkit's own).
set(DROPLINE_STYLE_HEADERS
    <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QUrl> <QtCore/QDateTime>
    <QtQml/QQmlEngine> <QtQml/QJSValue> <QtQml/qqmlprivate.h>)

# What the stand-in service includes: the HTTP server, the JSON records and the standard library.
set(DROPLINE_STANDIN_HEADERS
    <string> <vector> <map> <set> <mutex> <memory> <optional> <functional> <sstream> <chrono>
    <httplib.h> <nlohmann/json.hpp>)

# dropline_app_headers_of_fakes(<target>): <target>, built on the application library with the
# flags of `device_fakes`, uses the precompiled headers of `device_fakes`. Loading them takes more
# than a second, so the target's own moc output, which is empty when its sources include what moc
# makes of them (as a test program does), is compiled without.
function(dropline_app_headers_of_fakes target)
    target_precompile_headers(${target} REUSE_FROM device_fakes)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
