// The proofs of delivery waiting on this device to be sent, kept per partner scope.
// For now it only knows which partner it holds; entries, sending and the device copy follow.
#pragma once

#include <QCoroTask>
#include <QObject>

class PodQueue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString &scope() const { return m_scope; }

    QCoro::Task<> load(QString scope);

Q_SIGNALS:
    void changed();

private:
    QString m_scope;
};
