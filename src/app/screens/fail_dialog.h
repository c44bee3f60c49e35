// The fail dialog's controller: why a delivery could not be made. Five fixed reasons and one of
// the partner's own; what it gives is the fixed reason in English (the store reads it, whatever
// language the partner sees) or the partner's own text without the blanks around it.
#pragma once

#include <QObject>
#include <qqmlregistration.h>
#include <QStringList>
#include <QVariantList>

class FailDialog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FailDialogController)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Each choice: {"value", "label", "key"}; the fixed reasons in order, then "Something else".
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    // The chosen value; empty while nothing is chosen.
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool otherChosen READ otherChosen NOTIFY changed)
    Q_PROPERTY(QString other READ other WRITE setOther NOTIFY changed)
    Q_PROPERTY(QString otherHint READ otherHint NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(QString sendText READ sendText NOTIFY changed)
public:
    explicit FailDialog(QObject *parent = nullptr);

    // The fixed reasons in their English wording, in the order they are offered.
    static QStringList fixedReasons();
    // The value of "Something else".
    static QString otherValue() { return QStringLiteral("other"); }

    QString title() const;
    QVariantList choices() const;
    QString reason() const { return m_reason; }
    // Only a value on offer is taken; anything else clears the choice.
    void setReason(const QString &reason);
    bool otherChosen() const { return m_reason == otherValue(); }
    QString other() const { return m_other; }
    void setOther(const QString &other);
    QString otherHint() const;
    bool canSend() const;
    QString cancelText() const;
    QString sendText() const;

    // What "Send" gives: the English fixed reason or the trimmed own text; empty while it
    // cannot be sent.
    Q_INVOKABLE QString result() const;

Q_SIGNALS:
    void changed();

private:
    QString m_reason;
    QString m_other;
};
