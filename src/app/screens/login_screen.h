// The login screen's controller: what a signed-out partner sees and can do. Signs in with the
// personal delivery link (pasted or typed), shows a sign-in that an incoming link started, and
// points newcomers to the join page. The view only lays out what this computes.
#pragma once

#include "screen_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>

class DeliveryApp;

class LoginScreen : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginController)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY busyChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool signingInWithLink READ signingInWithLink NOTIFY signingInWithLinkChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString intro READ intro NOTIFY textsChanged)
    Q_PROPERTY(QString signingInText READ signingInText NOTIFY textsChanged)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY textsChanged)
    Q_PROPERTY(QString linkHint READ linkHint NOTIFY textsChanged)
    Q_PROPERTY(QString pasteTip READ pasteTip NOTIFY textsChanged)
    Q_PROPERTY(QString signInText READ signInText NOTIFY textsChanged)
    Q_PROPERTY(QString noLinkText READ noLinkText NOTIFY textsChanged)
    Q_PROPERTY(QString joinText READ joinText NOTIFY textsChanged)
public:
    explicit LoginScreen(QObject *parent = nullptr);
    explicit LoginScreen(DeliveryApp &app, QObject *parent = nullptr);


    const QString &link() const { return m_link; }
    void setLink(const QString &link);
    bool busy() const { return m_busy; }
    bool canSubmit() const { return !m_busy; }
    bool hasError() const { return m_error != Error::None; }
    // The message under the field, in the current language.
    QString error() const;
    bool signingInWithLink() const;

    QString title() const;
    QString intro() const;
    QString signingInText() const;
    QString linkLabel() const;
    // An example of a delivery link: the service origin, "/delivery/run/" and an ellipsis.
    QString linkHint() const;
    QString pasteTip() const;
    QString signInText() const;
    QString noLinkText() const;
    QString joinText() const;

    // The view's actions.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void paste() { _paste(); }
    Q_INVOKABLE void join();

    // Signs in with the field's text; nothing while a sign-in started here is under way.
    QCoro::Task<> _submit();
    // Puts the clipboard's text, trimmed, into the field. It does not sign in.
    void _paste();

Q_SIGNALS:
    void linkChanged();
    void busyChanged();
    void errorChanged();
    void signingInWithLinkChanged();
    void textsChanged();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    // Follows the link signal while the screen is shown, so the row appears and goes with it.
    void _fromLink(const AppContext &context);
    void setBusy(bool busy);
    // What the message under the field says: nothing, the empty-field hint, or the sign-in's
    // own message (English, shown through t so that a change of language reaches it).
    enum class Error { None, EmptyField, SignIn };
    void setError(Error kind, const QString &signInMessage = QString());

    QString m_link;
    bool m_busy = false;
    Error m_error = Error::None;
    QString m_signInMessage;
};
