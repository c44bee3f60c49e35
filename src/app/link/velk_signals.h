// The two values through which an incoming link talks to the screens, alive for the whole run:
// the link token of a sign-in under way, and the home tab that a link asks for.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

// A listenable text that is either set or nothing.
class ListenableText : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSet READ isSet NOTIFY changed)
    Q_PROPERTY(QString value READ text NOTIFY changed)
public:
    using QObject::QObject;

    const std::optional<QString> &value() const { return m_value; }
    bool isSet() const { return m_value.has_value(); }
    QString text() const { return m_value.value_or(QString()); }
    void set(std::optional<QString> value) {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_value;
};

struct VelkSignals {
    ListenableText velkSignInLink; // read by the login screen
    ListenableText velkOpenTab;    // "jobs", "money" or "me"; consumed by the home shell
};
