// The device's preference store: texts and a few whole numbers by key.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The store could not be opened, read or written. Callers that may lose a value without harm
// (most of them) catch this and carry on with what they hold in memory.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Prefs {
public:
    virtual ~Prefs() = default;

    // A missing key, or a value of the other kind, gives nothing.
    virtual std::optional<QString> getString(const QString &key) = 0;
    virtual std::optional<qint64> getInt(const QString &key) = 0;
    // Every key that begins with `prefix`, in no particular order.
    virtual QStringList keysStartingWith(const QString &prefix) = 0;

    // Writes are durable when the call returns.
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void setInt(const QString &key, qint64 value) = 0;
    virtual void remove(const QString &key) = 0;
};

// Stands in when the device store could not be registered: every call fails, so each caller
// takes its "store failed" path and keeps its state in memory.
class UnavailablePrefs final : public Prefs {
public:
    std::optional<QString> getString(const QString &) override { fail(); }
    std::optional<qint64> getInt(const QString &) override { fail(); }
    QStringList keysStartingWith(const QString &) override { fail(); }
    void setString(const QString &, const QString &) override { fail(); }
    void setInt(const QString &, qint64) override { fail(); }
    void remove(const QString &) override { fail(); }

private:
    [[noreturn]] static void fail() { throw PrefsError("the preference store is not available"); }
};
