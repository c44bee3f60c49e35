#include "i18n.h"

#include "core/json.h"
#include "core/log.h"
#include "platform/prefs.h"

#include <QFile>

namespace {

using Texts = QHash<QString, QString>;

struct Catalog {
    QHash<QString, Texts> byLanguage;
    const Texts *current = nullptr; // the texts of appLang, or nothing for English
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

void selectCurrent() {
    Catalog &c = catalog();
    // English is the source language: its texts show as written, whatever the catalogue holds.
    const QString &code = appLang().code();
    const auto it = code == QLatin1String("en") ? c.byLanguage.constEnd() : c.byLanguage.constFind(code);
    c.current = it == c.byLanguage.constEnd() ? nullptr : &*it;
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
    c.byLanguage.clear();
    c.current = nullptr;
    const std::optional<Json> root = parseObject(json);
    if (!root)
        return false;
    QHash<QString, Texts> loaded;
    for (const auto &[language, texts] : root->items()) {
        if (!texts.is_object())
            return false; // one broken language drops the whole catalogue
        Texts &into = loaded[fromStd(language)];
        for (const auto &[source, translated] : texts.items()) {
            // An empty or null translation would blank the label; the English text shows instead.
            const QString text = textForm(translated).value_or(QString());
            if (!text.isEmpty())
                into.insert(fromStd(source), text);
        }
    }
    c.byLanguage = std::move(loaded);
    selectCurrent();
    return true;
}

QCoro::Task<> initI18n(Prefs &prefs) {
    QFile asset(QStringLiteral(":/assets/i18n.json"));
    if (!asset.open(QIODevice::ReadOnly) || !loadCatalog(asset.readAll()))
        qCWarning(lcI18n) << "translation catalogue unreadable; showing English";
    try {
        if (const auto saved = prefs.getString(QStringLiteral("app_lang")); saved && known(*saved))
            appLang().set(*saved);
    } catch (const PrefsError &) {
    }
    co_return;
}

QString t(const QString &text) {
    const Texts *texts = catalog().current;
    if (!texts || text.isEmpty())
        return text;
    const auto it = texts->constFind(text);
    return it == texts->constEnd() ? text : *it;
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
