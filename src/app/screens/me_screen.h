// The Me tab's controller: who the partner is and for whom they deliver, the way to the history
// page, the language of the application and signing out. It keeps nothing of its own: every
// text follows the session, the proof queue and the language.
#pragma once

#ifndef Q_MOC_RUN // moc cannot read the standard coroutine headers
#include "core/deferred.h"
#endif

#include "screen_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QVariantList>

class DeliveryApp;
class Session;

class MeScreen : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeController)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    // "★ 4.8 (12)"; empty when the record has no rating.
    Q_PROPERTY(QString rating READ rating NOTIFY changed)
    Q_PROPERTY(QString business READ business NOTIFY changed)
    Q_PROPERTY(QString deliverFor READ deliverFor NOTIFY changed)
    Q_PROPERTY(QString historyText READ historyText NOTIFY changed)
    Q_PROPERTY(QString languageText READ languageText NOTIFY changed)
    // Each entry: {"code", "name"}, in the picker's order.
    Q_PROPERTY(QVariantList languages READ languageList CONSTANT)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY changed)
    // The desktop notifications' switch: on unless the partner turned them off on this device.
    Q_PROPERTY(QString notificationsText READ notificationsText NOTIFY changed)
    Q_PROPERTY(QString notificationsNote READ notificationsNote NOTIFY changed)
    Q_PROPERTY(bool notificationsOn READ notificationsOn NOTIFY changed)
    Q_PROPERTY(QString signOutText READ signOutText NOTIFY changed)
    // Only while proofs wait on this device.
    Q_PROPERTY(QString signOutNote READ signOutNote NOTIFY changed)
    Q_PROPERTY(QString safetyNote READ safetyNote NOTIFY changed)
    // The sign-out dialog's texts.
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
public:
    explicit MeScreen(QObject *parent = nullptr);
    explicit MeScreen(DeliveryApp &app, QObject *parent = nullptr);

    QString name() const;
    QString role() const;
    QString phone() const;
    QString rating() const;
    QString business() const;
    QString deliverFor() const;
    QString historyText() const;
    QString languageText() const;
    static QVariantList languageList();
    int languageIndex() const;
    QString notificationsText() const;
    QString notificationsNote() const;
    bool notificationsOn() const;
    QString signOutText() const;
    QString signOutNote() const;
    QString safetyNote() const;
    QString confirmTitle() const;
    QString confirmText() const;
    QString cancelText() const;
    bool signingOut() const { return m_signingOut; }

    // The view's actions.
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void chooseLanguage(const QString &code);
    Q_INVOKABLE void setNotificationsOn(bool on);
    Q_INVOKABLE void signOut();

    // Asks first; on yes stops the jobs timers and the queue's sending, then signs out. Queued
    // proofs stay on the device for the next sign-in.
    QCoro::Task<> _signOut();
    QCoro::Task<> _openHistory();

Q_SIGNALS:
    void changed();
    void signingOutChanged();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    void setSigningOut(bool on);
    static QCoro::Task<> _tellOffline(Session &session, Deferred<bool> told);

    bool m_signingOut = false;
};
