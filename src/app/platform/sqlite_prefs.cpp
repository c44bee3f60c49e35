#include "sqlite_prefs.h"

#include "core/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw PrefsError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void bind(int index, qint64 value) { check(sqlite3_bind_int64(m_stmt, index, value)); }

    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw PrefsError(sqlite3_errmsg(m_db));
    }
    int columnType(int col) { return sqlite3_column_type(m_stmt, col); }
    QString text(int col) {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, col));
    }
    qint64 int64(int col) { return sqlite3_column_int64(m_stmt, col); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            throw PrefsError(sqlite3_errmsg(m_db));
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw PrefsError(message);
    }
}

} // namespace

SqlitePrefs::SqlitePrefs(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (open(path))
        return;
    // The file is there but is no usable database: keep it for a look later, start afresh.
    m_movedAside = path + QStringLiteral(".broken-") +
                   QString::number(QDateTime::currentSecsSinceEpoch());
    QFile::rename(path, m_movedAside);
    for (const char *suffix : {"-wal", "-shm"})
        QFile::rename(path + QLatin1String(suffix), m_movedAside + QLatin1String(suffix));
    qCWarning(lcPlatform) << "preference store was broken; moved aside to" << m_movedAside;
    if (!open(path))
        throw PrefsError("cannot open the preference store");
}

SqlitePrefs::~SqlitePrefs() { close(); }

bool SqlitePrefs::open(const QString &path) {
    close();
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        close();
        return false;
    }
    try {
        sqlite3_busy_timeout(m_db, 2000);
        exec(m_db, "PRAGMA journal_mode=WAL");
        // FULL makes every commit reach the disk before the call returns.
        exec(m_db, "PRAGMA synchronous=FULL");
        exec(m_db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw PrefsError("integrity check failed");
    } catch (const PrefsError &e) {
        qCWarning(lcPlatform) << "preference store unusable:" << e.what();
        close();
        return false;
    }
    return true;
}

void SqlitePrefs::close() {
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

std::optional<QString> SqlitePrefs::getString(const QString &key) {
    Statement s(m_db, "SELECT value FROM prefs WHERE key = ?1");
    s.bind(1, key);
    if (!s.step() || s.columnType(0) != SQLITE_TEXT)
        return std::nullopt;
    return s.text(0);
}

std::optional<qint64> SqlitePrefs::getInt(const QString &key) {
    Statement s(m_db, "SELECT value FROM prefs WHERE key = ?1");
    s.bind(1, key);
    if (!s.step() || s.columnType(0) != SQLITE_INTEGER)
        return std::nullopt;
    return s.int64(0);
}

void SqlitePrefs::setString(const QString &key, const QString &value) {
    Statement s(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    s.bind(1, key);
    s.bind(2, value);
    s.step();
}

void SqlitePrefs::setInt(const QString &key, qint64 value) {
    Statement s(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    s.bind(1, key);
    s.bind(2, value);
    s.step();
}

void SqlitePrefs::remove(const QString &key) {
    Statement s(m_db, "DELETE FROM prefs WHERE key = ?1");
    s.bind(1, key);
    s.step();
}
