#include "sqlite_prefs.h"

#include "core/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// A failed SQLite call with its primary result code, so that opening can tell a damaged file from one
// that merely could not be reached at the moment.
class SqliteError : public PrefsError {
public:
    SqliteError(sqlite3 *db, int rc) : PrefsError(sqlite3_errmsg(db)), code(rc & 0xff) {}
    int code;
};

class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db) {
        if (const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); rc != SQLITE_OK)
            throw SqliteError(db, rc);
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
        throw SqliteError(m_db, rc);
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
            throw SqliteError(m_db, rc);
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void exec(sqlite3 *db, const char *sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        throw SqliteError(db, rc);
}

// Where a damaged file goes: its name + ".broken-<time>", with a count added when a file from an
// earlier failure in the same second is already there.
QString asideName(const QString &path) {
    const QString base =
        path + QStringLiteral(".broken-") + QString::number(QDateTime::currentSecsSinceEpoch());
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal")); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

} // namespace

SqlitePrefs::SqlitePrefs(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (open(path))
        return;
    // The file is there but is no usable database: keep it for a look later, start afresh.
    const QString aside = asideName(path);
    if (!QFile::rename(path, aside))
        throw PrefsError("cannot move the broken preference store aside");
    for (const char *suffix : {"-wal", "-shm"})
        QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    m_movedAside = aside;
    qCWarning(lcPlatform) << "preference store was broken; moved aside to" << m_movedAside;
    if (!open(path))
        throw PrefsError("cannot open the preference store");
}

SqlitePrefs::~SqlitePrefs() { close(); }

// True when the store is open. False when the file holds no usable database (not one at all, damaged,
// or failing its check): only such a file may be moved aside. Anything else (no file can be made
// there, a folder in its place, a full disk, a lock held too long) throws, so that a healthy store is
// never set aside for a passing fault.
bool SqlitePrefs::open(const QString &path) {
    close();
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        close();
        throw PrefsError("cannot open the preference store: " + message);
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
    } catch (const SqliteError &e) {
        close();
        if (e.code != SQLITE_NOTADB && e.code != SQLITE_CORRUPT)
            throw;
        qCWarning(lcPlatform) << "preference store unusable:" << e.what();
        return false;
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

QStringList SqlitePrefs::keysStartingWith(const QString &prefix) {
    // Compared as bytes, so no character of the prefix acts as a pattern.
    Statement s(m_db, "SELECT key FROM prefs WHERE substr(CAST(key AS BLOB), 1, length(CAST(?1 AS BLOB))) = "
                      "CAST(?1 AS BLOB)");
    s.bind(1, prefix);
    QStringList keys;
    while (s.step())
        keys << s.text(0);
    return keys;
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
