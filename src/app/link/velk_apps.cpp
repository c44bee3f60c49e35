/*
 * Supplies the family's app list in two forms, a table built into the program and rows read from
 * registry JSON, and groups either for display. Both forms end as VelkApp values whose section is
 * a key of velkSections(). fromJson reads a row through the small helpers above it and settles the
 * section with _sectionOf, which falls back on the built-in table. velkBySection relies on those
 * keys to place an app. The two tables are built on first use and shared from then on.
 */
#include "velk_apps.h"

namespace {

// Scheme and package follow from the id: "shop" gives "kalivo-shop" and "in.kalivo.shop". The web
// folder is passed separately because it can differ from the id, as "pay" does for "paisa". The
// install objects and translated descriptions are not set here.
VelkApp builtIn(const char *id, const char *name, const char *emoji, const char *web, const char *section,
                const char *about) {
    VelkApp app;
    app.id = QString::fromUtf8(id);
    app.name = QString::fromUtf8(name);
    app.emoji = QString::fromUtf8(emoji);
    app.scheme = QStringLiteral("kalivo-") + app.id;
    app.package = QStringLiteral("in.kalivo.") + app.id;
    app.web = QString::fromUtf8(web);
    app.about = QString::fromUtf8(about);
    app.section = QString::fromUtf8(section);
    return app;
}

// A registry value in its text form: a text as it is, anything else as JSON text; an absent
// member (or null) gives the word "null", as the family's other apps read it.
QString textOrNull(const Json &row, const char *name) {
    const Json *value = member(row, name);
    return value ? textForm(*value).value_or(QStringLiteral("null")) : QStringLiteral("null");
}

// The text form of a member that may be left out: `fallback` when absent or null.
QString textOr(const Json &row, const char *name, const QString &fallback) {
    const Json *value = member(row, name);
    return value ? textForm(*value).value_or(fallback) : fallback;
}

// An optional object member: nothing when absent or null; false when present but not an object.
bool objectMember(const Json &row, const char *name, std::optional<Json> &into) {
    // True does not mean that something was read: for an absent or null member `into` is left as
    // it was, so the caller passes one that is still empty.
    const Json *value = member(row, name);
    if (!value || value->is_null())
        return true;
    if (!value->is_object())
        return false;
    into = *value;
    return true;
}

} // namespace

// The order here is the order of the groups in velkBySection. The key "general" has to stay, as
// _sectionOf gives it to apps it cannot place otherwise.
const QList<VelkSection> &velkSections() {
    static const QList<VelkSection> sections = {
        {QStringLiteral("general"), QStringLiteral("🌐"), QStringLiteral("General purpose apps"),
         QStringLiteral("Everyday apps for everyone.")},
        {QStringLiteral("social"), QStringLiteral("💬"), QStringLiteral("Social & communication"),
         QStringLiteral("Chat, mail, photos and videos with the people you know.")},
        {QStringLiteral("business"), QStringLiteral("💼"), QStringLiteral("Business apps"),
         QStringLiteral("Run a shop or a trade — credit, stock, sales and books.")},
        {QStringLiteral("occult"), QStringLiteral("🔮"), QStringLiteral("Specialised: Astrology & occult"),
         QStringLiteral("Expert tools for astrologers, numerologists and readers — and for their clients.")},
        {QStringLiteral("vaastu"), QStringLiteral("🧭"), QStringLiteral("Specialised: Vaastu & home"),
         QStringLiteral("Expert tools for Vaastu consultants, architects and home owners.")},
    };
    return sections;
}

// Also the reference for _sectionOf, so changing an app's id or section here changes where a
// registry row with that id lands when its own section is unknown. Each section named here must be
// a key of velkSections(), or velkBySection leaves the app out.
const QList<VelkApp> &builtInVelkApps() {
    static const QList<VelkApp> apps = {
        builtIn("shop", "KALIVO Shop", "🛒", "shop", "general",
                "Order groceries and daily needs from stores near you."),
        builtIn("paisa", "KALIVO Paisa", "💸", "pay", "general",
                "Pay bills, recharge your phone and send money to family."),
        builtIn("mausam", "KALIVO Mausam", "⛅", "mausam", "general",
                "Rain, heat and air quality for your town, hour by hour."),
        builtIn("yatra", "KALIVO Yatra", "🚌", "yatra", "general",
                "Bus and train times, seats and tickets for your next trip."),
        builtIn("sehat", "KALIVO Sehat", "💊", "sehat", "general",
                "Book a doctor near you and keep the health records of your family."),
        builtIn("chat", "KALIVO Chat", "💬", "chat", "social",
                "Chat, calls and photos with the people you know."),
        builtIn("dak", "KALIVO Dak", "📮", "mail", "social",
                "Simple email in your own language, with room for every photo."),
        builtIn("album", "KALIVO Album", "📷", "album", "social",
                "Keep photos and videos safe and share albums with family."),
        builtIn("sabha", "KALIVO Sabha", "🎥", "sabha", "social",
                "Video meetings for family, clubs and small teams."),
        builtIn("delivery", "KALIVO Delivery", "🛵", "delivery", "business",
                "Jobs, proof at the door, cash and earnings for the delivery partners of a store."),
        builtIn("ledger", "KALIVO Ledger", "📒", "khata", "business",
                "Customer credit, stock and daily sales for a small shop."),
        builtIn("bill", "KALIVO Bill", "🧾", "bill", "business",
                "Make GST bills on your phone and send them on chat."),
        builtIn("dukaan", "KALIVO Dukaan", "🏪", "dukaan", "business",
                "Put your shop online and take orders from your neighbourhood."),
        builtIn("staff", "KALIVO Staff", "👷", "staff", "business",
                "Attendance, shifts and wages for the people who work for you."),
        builtIn("stars", "KALIVO Stars", "🔮", "stars", "occult",
                "Birth charts and readings for astrologers and their clients."),
        builtIn("ank", "KALIVO Ank", "🔢", "ank", "occult",
                "Numerology of names, birth dates and mobile numbers."),
        builtIn("panchang", "KALIVO Panchang", "📅", "panchang", "occult",
                "Daily tithi, nakshatra and auspicious times for your city."),
        builtIn("tarot", "KALIVO Tarot", "🃏", "tarot", "occult",
                "Card spreads and a reading journal for tarot readers."),
        builtIn("vaastu", "KALIVO Vaastu", "🧭", "vaastu", "vaastu",
                "Plot and room checks for Vaastu consultants and home owners."),
        builtIn("plot", "KALIVO Plot", "📐", "plot", "vaastu",
                "Measure a plot, find its facing and draw a simple layout."),
        builtIn("griha", "KALIVO Griha", "🏠", "griha", "vaastu",
                "Plan rooms, colours and directions for a new home."),
    };
    return apps;
}

// A known section is taken as given, even when the built-in table says otherwise. Failing that,
// the id decides: "ank" with the section "games" becomes "occult", and an id outside the table
// becomes "general". The result is therefore always a key of velkSections().
QString _sectionOf(const QString &id, const QString &section) {
    for (const VelkSection &s : velkSections()) {
        if (s.key == section)
            return section;
    }
    for (const VelkApp &app : builtInVelkApps()) {
        if (app.id == id)
            return app.section;
    }
    return QStringLiteral("general");
}

// Lenient with texts, strict with objects: a missing name becomes the word "null" and the row
// still counts, but an "android" member that is a text rejects the whole row.
std::optional<VelkApp> VelkApp::fromJson(const Json &row) {
    VelkApp app;
    app.id = textOrNull(row, "id");
    app.name = textOrNull(row, "name");
    app.emoji = textOr(row, "emoji", QString());
    app.scheme = textOrNull(row, "scheme");
    app.package = textOrNull(row, "package");
    // Needs app.id already set, as a row without "web" uses its id as the web folder.
    app.web = textOr(row, "web", app.id);
    app.about = textOr(row, "about", QString());
    app.section = _sectionOf(app.id, textOr(row, "section", QString()));
    std::optional<Json> aboutT;
    // The install members are filled straight into `app`; a failure partway does no harm to the
    // caller, because the half-filled value is dropped with the return.
    if (!objectMember(row, "about_t", aboutT) || !objectMember(row, "android", app.android) ||
        !objectMember(row, "windows", app.windows) || !objectMember(row, "linux", app.linuxInstall))
        return std::nullopt;
    if (aboutT) {
        // A null translation is stored as the word "null", not skipped.
        for (const auto &[language, text] : aboutT->items())
            app.aboutT.insert(fromStd(language), textForm(text).value_or(QStringLiteral("null")));
    }
    return app;
}

// `origin` comes without a trailing slash, since the path added starts with one. KALIVO Paisa,
// whose web folder is "pay", gets the path "/static/pay/".
QUrl VelkApp::webUrl(const QString &origin) const {
    return QUrl(origin + QStringLiteral("/static/") + web + QLatin1Char('/'));
}

// Walks the sections on the outside and the apps on the inside, so groups follow velkSections()
// while apps keep their order from `apps` within a group. An app with an unknown section key would
// match no pass and be left out.
QList<std::pair<VelkSection, QList<VelkApp>>> velkBySection(const QList<VelkApp> &apps) {
    QList<std::pair<VelkSection, QList<VelkApp>>> groups;
    for (const VelkSection &section : velkSections()) {
        QList<VelkApp> inSection;
        for (const VelkApp &app : apps) {
            if (app.section == section.key)
                inSection << app;
        }
        // A section without apps gets no group, so an empty `apps` gives an empty list.
        if (!inSection.isEmpty())
            groups.append({section, inSection});
    }
    return groups;
}
