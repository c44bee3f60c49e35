#include "velk_places.h"

#include "core/detach.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/url_opener.h"
#include "velk_http.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

// This prefix also begins the closed keys, so listing the keys under it would return both sorts. A
// saved list sits at the prefix plus its language, as in velk.places.en.
const QString kItemsKey = QStringLiteral("velk.places.");
const QString kClosedKey = QStringLiteral("velk.places.closed.");
const QString kLanguageKey = QStringLiteral("app_lang");

} // namespace

VelkPlaces::VelkPlaces(VelkHttp &http, Prefs &prefs, Clock &clock, UrlOpener &urls,
                       std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent), m_http(http), m_prefs(prefs), m_clock(clock), m_urls(urls), m_limit(limit) {}

QString VelkPlaces::idOf(const Json &item) {
    const Json *id = member(item, "id");
    return id ? textForm(*id).value_or(QString()).trimmed() : QString();
}

QList<Json> VelkPlaces::_list(const Json &value) {
    QList<Json> objects;
    if (!value.is_array())
        return objects;
    for (const Json &element : value) {
        if (element.is_object())
            objects << element;
    }
    return objects;
}

std::optional<QColor> VelkPlaces::_hex(const Json *value) {
    static const QRegularExpression form(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    // Only a text can be a colour: a number's text form has no number sign.
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = fromStd(value->get_ref<const std::string &>());
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The mask makes the colour opaque: "#1E90FF" is read as 0x1E90FF and becomes 0xFF1E90FF.
    return QColor::fromRgb(0xff000000u | text.mid(1).toUInt(nullptr, 16));
}

// The day changes at 18:30 UTC: 19:00 UTC on 1 March is 00:30 on 2 March here.
QString VelkPlaces::today() const {
    // Indian Standard Time is UTC + 5:30 all year round.
    return m_clock.nowUtc().addSecs(5 * 3600 + 30 * 60).date().toString(Qt::ISODate);
}

QSet<QString> VelkPlaces::_closedToday() {
    QSet<QString> ids;
    const QString day = today();
    for (const QString &key : m_prefs.keysStartingWith(kClosedKey)) {
        // Entries from other days stay stored but no longer match. The id is what follows the
        // prefix: velk.places.closed.42 gives 42.
        if (m_prefs.getString(key) == day)
            ids.insert(key.mid(kClosedKey.size()));
    }
    return ids;
}

void VelkPlaces::start() {
    if (m_started)
        return;
    m_started = true;
    QString lang = QStringLiteral("en");
    try {
        lang = m_prefs.getString(kLanguageKey).value_or(lang);
        if (const std::optional<QString> saved = m_prefs.getString(kItemsKey + lang)) {
            const QByteArray utf8 = saved->toUtf8();
            const Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
            m_items = _list(value);
            Q_EMIT itemsChanged();
        }
        m_closed = _closedToday();
        Q_EMIT closedChanged();
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "placements not read from the device:" << e.what();
    }
    // The fetch starts once the work under way is done (at start-up, making the root view); its
    // request then waits for the window's first frame (RequestGate).
    QMetaObject::invokeMethod(
        this, [this, lang] { startDetached(refresh(lang), "fetching the placements"); },
        Qt::QueuedConnection);
}

QCoro::Task<> VelkPlaces::refresh(QString lang) {
    QPointer<VelkPlaces> self(this);
    try {
        const QUrl address =
            m_http.url(QStringLiteral("/api/v1/apps/placements"),
                       {{QStringLiteral("app"), QStringLiteral("delivery")}, {QStringLiteral("lang"), lang}});
        const VelkReply reply = co_await m_http.get(address, m_limit, VelkCeiling::placements);
        if (!self || reply.status != 200)
            co_return;
        const std::optional<Json> document = parseObject(reply.body);
        if (!document || !flag(*document, "ok"))
            co_return;
        const Json *items = member(*document, "items");
        const Json received = items ? *items : Json();
        m_items = _list(received);
        Q_EMIT itemsChanged();
        m_prefs.setString(kItemsKey + lang, fromStd(received.dump()));
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "placements not fetched:" << e.what();
    }
}

void VelkPlaces::close(const QString &id) {
    // Closed in memory first, so the placement goes away even if the date cannot be stored.
    m_closed.insert(id);
    Q_EMIT closedChanged();
    try {
        m_prefs.setString(kClosedKey + id, today());
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "closed placement not kept:" << e.what();
    }
}

void VelkPlaces::open(const QString &url) {
    try {
        m_urls.open(QUrl(url.trimmed()), LinkUse::Placement);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "placement link not opened:" << e.what();
    }
}
