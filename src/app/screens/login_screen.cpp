#include "login_screen.h"

#include "api/api.h"
#include "core/detach.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "link/velk_signals.h"
#include "platform/platform.h"

LoginScreen::LoginScreen(QObject *parent) : ScreenController(parent) {}

LoginScreen::LoginScreen(DeliveryApp &app, QObject *parent) : LoginScreen(parent) {
    setApp(&app);
}

void LoginScreen::follow(const AppContext &context) {
    _fromLink(context);
}

// The error text is translated on reading, so the view has to be told to read it again along with
// the fixed texts.
void LoginScreen::refresh() {
    Q_EMIT textsChanged();
    Q_EMIT errorChanged();
    Q_EMIT signingInWithLinkChanged();
}

void LoginScreen::_fromLink(const AppContext &context) {
    connect(&context.velk.velkSignInLink, &ListenableText::changed, this, &LoginScreen::signingInWithLinkChanged);
}

void LoginScreen::setLink(const QString &link) {
    if (link == m_link)
        return;
    m_link = link;
    Q_EMIT linkChanged();
}

QString LoginScreen::error() const {
    switch (m_error) {
    case Error::None:
        break;
    case Error::EmptyField:
        return t(QStringLiteral("Paste the delivery link the store sent you."));
    case Error::SignIn:
        return t(m_signInMessage);
    }
    return QString();
}

// Without an app there is no link to wait for, so the answer is false.
bool LoginScreen::signingInWithLink() const {
    return app() && app()->context().velk.velkSignInLink.isSet();
}

QString LoginScreen::title() const {
    return t(QStringLiteral("KALIVO Delivery"));
}
QString LoginScreen::intro() const {
    return t(QStringLiteral(
        "Open the delivery link the store sent you and tap “Open in the app” — or paste the link here."));
}
QString LoginScreen::signingInText() const {
    return t(QStringLiteral("Signing in with your link…"));
}
QString LoginScreen::linkLabel() const {
    return t(QStringLiteral("Your delivery link"));
}
// Shows the form of a link at the service address this app uses; empty until the app is set.
QString LoginScreen::linkHint() const {
    return app() ? app()->context().api.base() + QStringLiteral("/delivery/run/…") : QString();
}
QString LoginScreen::pasteTip() const {
    return t(QStringLiteral("Paste"));
}
QString LoginScreen::signInText() const {
    return t(QStringLiteral("Sign in"));
}
QString LoginScreen::noLinkText() const {
    return t(QStringLiteral("No link? Ask the store that you deliver for."));
}
QString LoginScreen::joinText() const {
    return t(QStringLiteral("Become a delivery partner — join here"));
}

void LoginScreen::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// The message is compared as well as the kind, because two failed sign-ins in a row can have
// different reasons and the second must reach the view.
void LoginScreen::setError(Error kind, const QString &signInMessage) {
    if (kind == m_error && signInMessage == m_signInMessage)
        return;
    m_error = kind;
    m_signInMessage = signInMessage;
    Q_EMIT errorChanged();
}

void LoginScreen::submit() {
    startDetached(_submit(), "sign-in");
}

// A second submit during a running sign-in ends here without effect.
QCoro::Task<> LoginScreen::_submit() {
    if (m_busy || !app())
        co_return;
    // A link of spaces alone counts as empty and is not sent.
    if (m_link.trimmed().isEmpty()) {
        setError(Error::EmptyField);
        co_return;
    }
    setBusy(true);
    setError(Error::None);
    QPointer<LoginScreen> self(this);
    Session &session = app()->context().session;
    // A copy, because the field can be edited while the sign-in runs.
    const QString link = m_link; // the session trims it itself
    const std::optional<QString> failure = co_await session.signIn(link);
    // The screen may be destroyed during the sign-in; its busy flag and error then no longer
    // exist.
    if (!self)
        co_return;
    setBusy(false);
    if (failure)
        setError(Error::SignIn, *failure);
    else
        setError(Error::None);
}

void LoginScreen::_paste() {
    if (!app())
        return;
    // An empty clipboard leaves the typed link as it is. Spaces and line breaks around a copied
    // link are cut off.
    const QString text = app()->context().platform.clipboard->text();
    if (!text.isEmpty())
        setLink(text.trimmed());
}

void LoginScreen::join() {
    if (!app())
        return;
    // A browser that cannot be opened leaves the partner on this screen; nothing to report.
    try {
        app()->context().platform.urls->open(
            QUrl(app()->context().api.base() + QStringLiteral("/porter/join")), LinkUse::Page);
    } catch (const std::exception &) {
    }
}
