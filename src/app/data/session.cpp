#include "session.h"

#include "api/api.h"
#include "core/detach.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/secret_store.h"

namespace {

// Names the token in both stores: the protected entry in m_secrets and the plain one in m_prefs
// that _restoreToken moves.
const QString kTokenKey = QStringLiteral("delivery.token");
const QString kMeKey = QStringLiteral("delivery.me");

} // namespace

Session::Session(Api &api, Prefs &prefs, SecretStore &secrets, QObject *parent)
    : QObject(parent), m_api(api), m_prefs(prefs), m_secrets(secrets) {}

QString Session::unreachable() {
    return QStringLiteral("Could not reach KALIVO — check your internet connection.");
}

QString Session::scope() const {
    return (m_me ? text(*m_me, "id") : QString()) + QLatin1Char('@') + business();
}

QString Session::name() const {
    return m_me ? text(*m_me, "name") : QString();
}
QString Session::business() const {
    return m_me ? text(*m_me, "business") : QString();
}
bool Session::partner() const {
    return m_me && flag(*m_me, "partner");
}
bool Session::online() const {
    return m_me && flag(*m_me, "online");
}
bool Session::active() const {
    return m_me && flag(*m_me, "active");
}

std::optional<Json> Session::deposit() const {
    const Json *value = m_me ? member(*m_me, "deposit") : nullptr;
    return value ? std::optional<Json>(*value) : std::nullopt;
}

QCoro::Task<> Session::_restoreToken() {
    // A token left in plain text by an older build moves into protected storage; the plain entry
    // goes in any case, so the secret never stays readable on disk.
    if (auto plain = m_prefs.getString(kTokenKey)) {
        // Set before the write, so the token serves this run even when the protected store fails.
        // A plain entry also wins over a protected one, which is then not read.
        m_api.setToken(*plain);
        try {
            co_await m_secrets.write(kTokenKey, *plain);
        } catch (const std::exception &) {
            qCInfo(lcData) << "no protected store; the token is kept for this run only";
        }
        m_prefs.remove(kTokenKey);
        co_return;
    }
    if (auto stored = co_await m_secrets.read(kTokenKey))
        m_api.setToken(*stored);
}

QCoro::Task<> Session::init() {
    try {
        co_await _restoreToken();
        // Without a token the stored record stays unread, so a partner whose token could not be
        // kept starts signed out.
        if (m_api.token()) {
            if (const auto text = m_prefs.getString(kMeKey))
                m_me = parseObject(text->toUtf8());
        }
    } catch (const std::exception &e) {
        // Whatever was read so far is kept; the rest starts empty.
        qCInfo(lcData) << "session restore stopped:" << e.what();
    }
    // Set even after a failed restore, as DeliveryApp::chooseScreen stays on Progress until then.
    m_ready = true;
    Q_EMIT changed();
    if (m_me)
        startDetached(refreshMe(), "start-up check of the partner");
}

QCoro::Task<std::optional<QString>> Session::signIn(QString link) {
    Json body = Json::object();
    body["link"] = toStd(link.trimmed());
    Json reply;
    try {
        reply = co_await m_api.postJson(QStringLiteral("/api/v1/delivery/signin"), std::move(body));
    } catch (const ApiException &e) {
        co_return e.message;
    } catch (const std::exception &) {
        co_return unreachable();
    }
    const Json *me = member(reply, "me");
    const Json *token = member(reply, "token");
    // Token and record are taken together or not at all; a reply lacking either changes nothing
    // here.
    if (!me || !me->is_object() || !token || !token->is_string())
        co_return unreachable();
    m_api.setToken(textForm(*token));
    m_me = *me;
    co_await _save();
    Q_EMIT changed();
    co_return std::nullopt;
}

QCoro::Task<bool> Session::refreshMe() {
    // A reply that arrives after the partner signed out, or after another partner signed in,
    // describes somebody who is no longer here and is dropped.
    const std::optional<QString> askedWith = m_api.token();
    m_lastCheckAnswered = false;
    m_lastCheckRefusal.reset();
    Json reply;
    int refused = 0;
    try {
        reply = co_await m_api.get(QStringLiteral("/api/v1/delivery/me"));
    } catch (const ApiException &e) {
        refused = e.status;
        m_lastCheckRefusal = e.message;
    } catch (const std::exception &) {
        co_return m_me.has_value();
    }
    if (refused) {
        if ((refused == 401 || refused == 403) && askedWith && m_api.token() == askedWith)
            co_await signOut();
        co_return false;
    }
    const Json *me = member(reply, "me");
    if (!me || !me->is_object())
        co_return m_me.has_value();
    if (m_api.token() != askedWith)
        co_return false;
    m_lastCheckAnswered = true;
    m_me = *me;
    co_await _save();
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<std::optional<QString>> Session::setOnline(bool on) {
    // An answer that arrives after the partner signed out (sign-out tells the service "offline"
    // first and waits only so long) belongs to nobody here and changes nothing.
    const std::optional<QString> askedWith = m_api.token();
    Json body = Json::object();
    body["on"] = on;
    Json reply;
    try {
        reply = co_await m_api.postJson(QStringLiteral("/api/v1/delivery/online"), std::move(body));
    } catch (const ApiException &e) {
        co_return e.message;
    } catch (const std::exception &) {
        co_return unreachable();
    }
    if (m_api.token() != askedWith)
        co_return std::nullopt;
    // Only "online" changes, to the value the service reports rather than to `on`.
    Json me = m_me.value_or(Json::object());
    me["online"] = flag(reply, "online");
    m_me = std::move(me);
    co_await _save();
    Q_EMIT changed();
    co_return std::nullopt;
}

QCoro::Task<> Session::signOut() {
    // Memory is cleared before the first wait, so a request resumed meanwhile sees that its token
    // is gone.
    m_api.setToken(std::nullopt);
    m_me.reset();
    try {
        m_prefs.remove(kMeKey);
        m_prefs.remove(kTokenKey);
    } catch (const PrefsError &) {
    }
    try {
        co_await m_secrets.remove(kTokenKey);
    } catch (const std::exception &) {
    }
    Q_EMIT changed();
}

// The two writes fail independently and neither failure reaches the caller: the state in memory
// stands for this run.
QCoro::Task<> Session::_save() {
    if (const auto token = m_api.token()) {
        try {
            co_await m_secrets.write(kTokenKey, *token);
        } catch (const std::exception &) {
            qCInfo(lcData) << "no protected store; the token is kept for this run only";
        }
    }
    try {
        if (m_me)
            m_prefs.setString(kMeKey, fromStd(m_me->dump()));
    } catch (const PrefsError &) {
    }
}
