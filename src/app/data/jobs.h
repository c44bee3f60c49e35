// The signed-in partner's current work as the service last listed it, kept per partner scope.
// For now it only knows which partner it holds; the lists, device copy and timers follow.
#pragma once

#include <QCoroTask>
#include <QObject>

class Jobs : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString &scope() const { return m_scope; }
    bool loaded() const { return m_loaded; }

    // Switches the store to a partner.
    QCoro::Task<> load(QString scope);

Q_SIGNALS:
    void changed();

private:
    QString m_scope;
    bool m_loaded = false;
};
