#include "velk_link.h"

#include "api/api.h"
#include "core/log.h"
#include "data/session.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/url_opener.h"
#include "velk_http.h"
#include "velk_link_text.h"
#include "velk_registry.h"
#include "velk_signals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUrlQuery>

VelkLinkIn initialVelkLink() {
    return {};
}

VelkLink::VelkLink(VelkRegistry &registry, VelkSignals &links, Folders &folders, const Clock &clock,
                   UrlOpener &urls, QString origin, QObject *parent)
    : QObject(parent), m_registry(registry), m_signals(links), m_folders(folders), m_clock(clock),
      m_urls(urls), m_origin(std::move(origin)) {}

QCoro::Task<> VelkLink::handle(VelkLinkIn link, Session &session) {
    if (link.isEmpty())
        co_return;
    const QString token = link.params.value(QStringLiteral("t"));
    // A "signin" link without a `t` matches neither branch and is ignored.
    if (link.kind == QLatin1String("signin") && !token.isEmpty()) {
        // The partner this link is for is already here.
        if (session.me() && session.api().token() == token)
            co_return;
        // This object may be destroyed while the sign-in is awaited, and m_signals is reached
        // through it, so `self` is checked before the signal is cleared.
        QPointer<VelkLink> self(this);
        m_signals.velkSignInLink.set(token);
        try {
            co_await session.signIn(token);
        } catch (const std::exception &e) {
            qCInfo(lcLink) << "sign-in from a link failed:" << e.what();
        }
        // Ended either way: the login screen stops showing the link's sign-in.
        if (self)
            m_signals.velkSignInLink.set(std::nullopt);
        co_return;
    }
    if (link.kind == QLatin1String("jobs") || link.kind == QLatin1String("money") ||
        link.kind == QLatin1String("me"))
        m_signals.velkOpenTab.set(link.kind);
}

QCoro::Task<QSet<QString>> VelkLink::installedVelkApps() {
    // Guards the read of m_registry after the wait; if this object is gone by then, the result is
    // an empty set.
    QPointer<VelkLink> self(this);
    co_await m_registry.ensureVelkRegistry();
    QSet<QString> ids;
    if (!self)
        co_return ids;
    for (const VelkApp &app : m_registry.apps())
        ids.insert(app.id);
    co_return ids;
}

bool VelkLink::openVelkApp(const VelkApp &app) {
    QUrl address = app.webUrl(m_origin);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("do"), QStringLiteral("home"));
    query.addQueryItem(QStringLiteral("from"), velkSelfId());
    address.setQuery(query);
    try {
        return m_urls.open(address, LinkUse::Page);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "sibling app not opened:" << e.what();
    }
    return false;
}

std::optional<QString> VelkLink::_profileFile() {
    try {
        return m_folders.roamingAppData() + QStringLiteral("/KALIVO/profile.json");
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "no shared profile file:" << e.what();
    }
    return std::nullopt;
}

int VelkLink::shareVelkProfile(const VelkProfile &values) {
    Json profile = Json::object();
    // Going by the fixed keys, not by `values`, keeps unknown members out of the file: "  Asha "
    // under "name" is written as "Asha", and a value of blanks is left out.
    for (const VelkProfileKey &field : velkProfileKeys()) {
        const QString value = values.value(field.key).trimmed();
        if (!value.isEmpty())
            profile[toStd(field.key)] = toStd(value);
    }
    // Milliseconds since 1970 in UTC, written as a JSON string, not a number.
    profile["_at"] = std::to_string(m_clock.nowUtc().toMSecsSinceEpoch());
    profile["_by"] = toStd(velkSelfId());
    const std::string text = profile.dump();

    // Nothing written is nothing shared: without a folder for the file no sibling receives it.
    const std::optional<QString> path = _profileFile();
    if (!path)
        return 0;
    // Every app of the family reads this file: it is replaced whole (written aside in the same
    // folder, synced, renamed over the old one), so a crash or a full disk never leaves a torn
    // file behind.
    if (!QDir().mkpath(QFileInfo(*path).absolutePath()))
        return 0;
    QSaveFile file(*path);
    // commit() is reached only when every byte was written; otherwise the old file stays in place.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        qCInfo(lcLink) << "shared profile not written:" << file.errorString();
        return 0;
    }
    // The catalogue counts this application too, so five apps give 4 receivers.
    return int(m_registry.apps().size()) - 1;
}

VelkProfile VelkLink::loadVelkProfile() {
    VelkProfile values;
    const std::optional<QString> path = _profileFile();
    if (!path)
        return values;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    // Any app may write the file: one far larger than a profile is not read, like a broken one.
    const QByteArray bytes = file.read(VelkCeiling::profile + 1);
    if (bytes.size() > VelkCeiling::profile) {
        qCInfo(lcLink) << "shared profile larger than" << VelkCeiling::profile << "bytes not read";
        return values;
    }
    const std::optional<QString> text = decodeUtf8Strictly(bytes);
    if (!text || text->isEmpty())
        return values;
    try {
        const std::optional<Json> object = parseObject(text->toUtf8());
        if (!object)
            return values;
        for (const auto &[key, value] : object->items())
            values.insert(fromStd(key), textForm(value).value_or(QString()));
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "shared profile not read:" << e.what();
        values.clear();
    }
    return values;
}
