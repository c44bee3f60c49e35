// The pending screen's controller: a signed-in partner whom the store has not approved sees
// where the application stands (or that it was turned down), can pay the deposit, check again
// or sign out. Everything is read from the session on every change of it.
#pragma once

#include "screen_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QVariantList>

class DeliveryApp;

class PendingScreen : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(PendingController)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool rejected READ rejected NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // Each step: {"text": ..., "done": true/false}; empty when the partner was turned down.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool showPay READ showPay NOTIFY changed)
    Q_PROPERTY(QString payText READ payText NOTIFY changed)
    Q_PROPERTY(QString checkText READ checkText NOTIFY changed)
    Q_PROPERTY(QString signOutText READ signOutText NOTIFY changed)
    // The store's number for a partner it turned down, when the record has one; empty otherwise.
    Q_PROPERTY(QString storePhone READ storePhone NOTIFY changed)
    Q_PROPERTY(QString callText READ callText NOTIFY changed)
    // The sign-out question (the dialog the Me tab asks with) and whether it is open.
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
public:
    explicit PendingScreen(QObject *parent = nullptr);
    explicit PendingScreen(DeliveryApp &app, QObject *parent = nullptr);

    bool checking() const { return m_checking; }
    bool settled() const;
    bool rejected() const;

    QString title() const;
    QString greeting() const;
    QString status() const;
    QVariantList steps() const;
    bool showPay() const;
    QString payText() const;
    QString checkText() const;
    QString signOutText() const;
    QString storePhone() const;
    QString callText() const;
    QString confirmTitle() const;
    QString confirmText() const;
    QString cancelText() const;
    bool signingOut() const { return m_signingOut; }

    // The view's actions.
    Q_INVOKABLE void check();
    Q_INVOKABLE void pay();
    Q_INVOKABLE void call();
    Q_INVOKABLE void signOut();

    // Asks the service again. Approval or a refused token show through the session; otherwise a
    // notice says what changed on the screen, that nothing did, the service's refusal, or that
    // it could not be reached.
    QCoro::Task<> _check();
    // Asks first, as the Me tab does; only a yes signs out.
    QCoro::Task<> _signOut();

Q_SIGNALS:
    void changed();
    void checkingChanged();
    void signingOutChanged();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    QString depositLink() const;
    // The texts of the status line and the steps, as shown now.
    QStringList shownLines() const;
    void setChecking(bool checking);
    void setSigningOut(bool on);

    bool m_checking = false;
    bool m_signingOut = false;
};
