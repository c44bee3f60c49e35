#include "i18n.h"

#include "core/json.h"
#include "core/log.h"
#include "platform/prefs.h"

#include <QResource>

namespace {

using Texts = QHash<QString, QString>;

// The catalogue stays as the JSON text it ships as; only the chosen language is read into a
// table of texts. Start-up reads one language instead of sixteen (most partners read one), and
// the fifteen others take no memory. English shows its texts as written and needs nothing of
// the catalogue, so a start in English leaves it unread: the first other language checks it
// whole as it reads its own texts.
struct Catalog {
    QByteArray json; // the whole catalogue
    Texts current;   // the texts of appLang; empty for English
};

Catalog &catalog() {
    static Catalog c;
    return c;
}

bool known(const QString &code) {
    for (const Language &l : languages()) {
        if (l.code == code)
            return true;
    }
    return false;
}

// One pass over the catalogue: every language member must be an object of texts, and the texts
// of `code` are kept. English is the source language: its texts show as written, whatever the
// catalogue holds, so none are kept for it. Nothing when the catalogue is broken.
std::optional<Texts> readCatalog(const QByteArray &json, const QString &code) {
    const bool english = code == QLatin1String("en");
    const std::string language = toStd(code);
    bool broken = false;
    const Json root = Json::parse(
        json.begin(), json.end(),
        [&](int depth, Json::parse_event_t event, Json &parsed) {
            if (depth != 1)
                return true;
            if (event == Json::parse_event_t::key)
                return !english && parsed.get_ref<const std::string &>() == language; // the others are only checked
            if (event == Json::parse_event_t::array_start || event == Json::parse_event_t::value)
                broken = true;
            return true;
        },
        false);
    if (broken || root.is_discarded() || !root.is_object())
        return std::nullopt;
    Texts texts;
    if (const auto it = root.find(language); it != root.end()) {
        for (const auto &[source, translated] : it->items()) {
            // An empty or null translation would blank the label; the English text shows instead.
            const QString text = textForm(translated).value_or(QString());
            if (!text.isEmpty())
                texts.insert(fromStd(source), text);
        }
    }
    return texts;
}

void dropCatalog() {
    catalog() = Catalog();
    qCWarning(lcI18n) << "translation catalogue unreadable; showing English";
}

void selectCurrent() {
    Catalog &c = catalog();
    if (c.json.isEmpty() || appLang().code() == QLatin1String("en")) {
        c.current.clear();
        return;
    }
    std::optional<Texts> texts = readCatalog(c.json, appLang().code());
    if (!texts)
        return dropCatalog(); // one broken language drops the whole catalogue
    c.current = std::move(*texts);
}

// The shipped catalogue's text where it lies in the library, without a copy when it is stored
// uncompressed (as the build stores it).
QByteArray shippedCatalog() {
    const QResource asset(QStringLiteral(":/assets/i18n.json"));
    if (!asset.isValid())
        return {};
    if (asset.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(asset.data()), qsizetype(asset.size()));
    return asset.uncompressedData();
}

} // namespace

const QList<Language> &languages() {
    static const QList<Language> table = {
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("hi"), QStringLiteral("हिंदी")},
        {QStringLiteral("mr"), QStringLiteral("मराठी")},
        {QStringLiteral("bn"), QStringLiteral("বাংলা")},
        {QStringLiteral("te"), QStringLiteral("తెలుగు")},
        {QStringLiteral("ta"), QStringLiteral("தமிழ்")},
        {QStringLiteral("gu"), QStringLiteral("ગુજરાતી")},
        {QStringLiteral("kn"), QStringLiteral("ಕನ್ನಡ")},
        {QStringLiteral("ml"), QStringLiteral("മലയാളം")},
        {QStringLiteral("pa"), QStringLiteral("ਪੰਜਾਬੀ")},
        {QStringLiteral("or"), QStringLiteral("ଓଡ଼ିଆ")},
        {QStringLiteral("as"), QStringLiteral("অসমীয়া")},
        {QStringLiteral("ne"), QStringLiteral("नेपाली")},
        {QStringLiteral("sa"), QStringLiteral("संस्कृतम्")},
        {QStringLiteral("mai"), QStringLiteral("मैथिली")},
        {QStringLiteral("kok"), QStringLiteral("कोंकणी")},
        {QStringLiteral("doi"), QStringLiteral("डोगरी")},
    };
    return table;
}

AppLang &appLang() {
    static AppLang lang;
    return lang;
}

void AppLang::set(const QString &code) {
    if (code == m_code)
        return;
    m_code = code;
    selectCurrent();
    Q_EMIT changed();
}

bool loadCatalog(const QByteArray &json) {
    Catalog &c = catalog();
    std::optional<Texts> texts = readCatalog(json, appLang().code());
    if (!texts) {
        c = Catalog(); // one broken language drops the whole catalogue
        return false;
    }
    c.json = json;
    c.current = std::move(*texts);
    return true;
}

QCoro::Task<> initI18n(Prefs &prefs) {
    // The saved language first, so the catalogue is read once, for that language.
    try {
        if (const auto saved = prefs.getString(QStringLiteral("app_lang")); saved && known(*saved))
            appLang().set(*saved);
    } catch (const PrefsError &) {
    }
    QByteArray json = shippedCatalog();
    if (json.isEmpty())
        dropCatalog();
    else if (appLang().code() == QLatin1String("en"))
        catalog() = Catalog{std::move(json), {}}; // checked when another language first reads it
    else if (!loadCatalog(json))
        qCWarning(lcI18n) << "translation catalogue unreadable; showing English";
    co_return;
}

QString t(const QString &text) {
    const Texts &texts = catalog().current;
    if (texts.isEmpty() || text.isEmpty())
        return text;
    const auto it = texts.constFind(text);
    return it == texts.constEnd() ? text : *it;
}

QCoro::Task<> setLang(Prefs &prefs, QString code) {
    if (!known(code))
        code = QStringLiteral("en");
    appLang().set(code);
    try {
        prefs.setString(QStringLiteral("app_lang"), code);
    } catch (const PrefsError &) {
    }
    co_return;
}
