// The preference store on disk: one key/value table in an SQLite database (WAL, full sync).
#pragma once

#include "prefs.h"

struct sqlite3;

class SqlitePrefs final : public Prefs {
public:
    // Opens or creates the database at `path`. A database that is not a database, or that fails
    // its integrity check, is moved aside (same name + ".broken-<time>") and a fresh one is made.
    // Throws PrefsError when no database can be opened at all.
    explicit SqlitePrefs(const QString &path);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs &) = delete;
    SqlitePrefs &operator=(const SqlitePrefs &) = delete;

    std::optional<QString> getString(const QString &key) override;
    std::optional<qint64> getInt(const QString &key) override;
    QStringList keysStartingWith(const QString &prefix) override;
    void setString(const QString &key, const QString &value) override;
    void setInt(const QString &key, qint64 value) override;
    void remove(const QString &key) override;

    // The file aside that held a broken database at open, if there was one.
    QString movedAside() const { return m_movedAside; }

private:
    bool open(const QString &path);
    void close();

    sqlite3 *m_db = nullptr;
    QString m_movedAside;
};
