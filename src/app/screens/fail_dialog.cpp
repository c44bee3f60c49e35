/*
 * Turns a pick among the fixed reasons, or the partner's own words, into the one string the dialog
 * gives back. The setters store the choice and the typed text and emit `changed`; labels, choices
 * and the state of the send button are computed from these on reading.
 */
#include "fail_dialog.h"

#include "i18n/i18n.h"

#include <QVariantMap>

FailDialog::FailDialog(QObject *parent) : QObject(parent) {
    // Every property notifies through `changed`, so a language switch makes the view read all its
    // texts again.
    connect(&appLang(), &AppLang::changed, this, &FailDialog::changed);
}

QStringList FailDialog::fixedReasons() {
    // The catalogue holds their translations; t() below shows them.
    return {QStringLiteral("Nobody at home"), QStringLiteral("Customer not answering the phone"),
            QStringLiteral("Wrong or incomplete address"), QStringLiteral("Customer refused the order"),
            QStringLiteral("Customer asked to come another day")};
}

QString FailDialog::title() const {
    return t(QStringLiteral("Why could it not be delivered?"));
}

QVariantList FailDialog::choices() const {
    QVariantList choices;
    for (const QString &reason : fixedReasons())
        choices << QVariantMap{{QStringLiteral("value"), reason},
                               {QStringLiteral("label"), t(reason)},
                               {QStringLiteral("key"), QString(QStringLiteral("fail-") + reason)}};
    choices << QVariantMap{{QStringLiteral("value"), otherValue()},
                           {QStringLiteral("label"), t(QStringLiteral("Something else"))},
                           {QStringLiteral("key"), QStringLiteral("fail-other")}};
    return choices;
}

void FailDialog::setReason(const QString &reason) {
    const QString chosen = fixedReasons().contains(reason) || reason == otherValue() ? reason : QString();
    // The comparison uses the filtered value, so an unknown reason emits nothing when no reason
    // was chosen before.
    if (chosen == m_reason)
        return;
    m_reason = chosen;
    Q_EMIT changed();
}

void FailDialog::setOther(const QString &other) {
    if (other == m_other)
        return;
    m_other = other;
    Q_EMIT changed();
}

QString FailDialog::otherHint() const {
    return t(QStringLiteral("What happened?"));
}

bool FailDialog::canSend() const {
    return !result().isEmpty();
}

QString FailDialog::cancelText() const {
    return t(QStringLiteral("Cancel"));
}

QString FailDialog::sendText() const {
    return t(QStringLiteral("Send"));
}

QString FailDialog::result() const {
    // Own text of blanks alone trims to an empty string, which also keeps canSend() false. Picking
    // a fixed reason leaves m_other stored but unused.
    return otherChosen() ? m_other.trimmed() : m_reason;
}
