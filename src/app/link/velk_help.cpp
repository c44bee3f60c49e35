#include "velk_help.h"

#include "core/log.h"
#include "i18n/i18n.h"
#include "platform/prefs.h"
#include "platform/url_opener.h"
#include "velk_apps.h"
#include "velk_http.h"

namespace {

// Holds a bare array, as velkHelpRefresh writes it, while the built-in document wraps its list in
// an object; _decode takes both.
const QString kTopicsKey = QStringLiteral("velk.help.topics");

} // namespace

// The text is parsed at run time by _decode, so it must stay valid JSON: a slip compiles, but
// leaves velkHelpSaved with an empty list when nothing is saved. Each id under `related` names
// another topic of this document, so a renamed or removed topic needs its references changed too.
// `flow` is not in every topic; the last one has none. The static is built on the first call, and
// the returned reference stays valid for the rest of the run.
const QString &builtInVelkHelpDocument() {
    // The help a partner finds without signal and before the service ever answered: the whole
    // road of a delivery, the family of apps and one sibling app. English, as the service's own
    // topics are.
    static const QString document = QStringLiteral(R"JSON({"topics": [
  {"id": "delivery-app", "cat": "apps", "icon": "🛵", "route": "/help/delivery",
   "title": "KALIVO Delivery app — deliveries, proof at the door, codes, cash and earnings",
   "summary": "Your whole day: sign in, take jobs, deliver with proof, get paid.",
   "purpose": "One app for all the work of a store’s delivery partner, from the first sign-in to the money at the end of the day.",
   "who": "Delivery partners and the store’s own riders.",
   "steps": [
     "Sign in with your own delivery link: open the link the store sent you and tap “Open in the app”, or paste it on the sign-in screen. No link? Ask the store you deliver for.",
     "On the Jobs tab, turn the switch on to go online. Open jobs near you show on the board; turn the switch off when you stop for the day.",
     "Tap “Accept” on a job you want. It moves to Collect from the store.",
     "At the store, give the pickup code from Codes for the store. Once the store hands the order over, it shows under Out for delivery.",
     "Open the delivery to see the address, the items and the cash to collect. Use Call and Map to reach the customer.",
     "At the door, send the code to the customer: they get it by SMS and tell it to you.",
     "Enter the customer’s code, take a photo of the parcel at the door, let the app note your location and tap “Confirm delivery”.",
     "If you cannot deliver, tap “Couldn’t deliver”, choose why and bring the goods back to the store.",
     "For a return pickup, open it under Return pickups, send the pickup code to the customer, take the goods with the code they tell you and bring them to the store."
   ],
   "flow": [
     "A delivery is first saved on this phone with its code, photo and location, and then sent to the store.",
     "Without signal it stays saved and is sent by itself when the signal comes back. The cloud button in the top bar shows how many wait; tap it to send them now.",
     "The store checks the customer’s code. If it refuses a delivery, the job shows “Refused — open it” and you can deliver it again.",
     "Cash you collect adds up under Cash with you until you hand it over at the store with your cash hand-back code.",
     "The Money tab shows today’s earnings, what is still to be paid, what was paid and your security deposit."
   ],
   "tips": [
     "Never share the customer’s code or your hand-over codes with anyone except the person you are handing over to.",
     "Stay in the app while you are online: a new job rings a sound and the lists refresh by themselves. Pull a list down to refresh it at once."
   ],
   "related": ["apps-overview"],
   "tags": ["sign in", "link", "online", "offline", "jobs", "board", "accept", "pickup code", "store", "codes",
            "delivery", "otp", "customer code", "sms", "photo", "location", "proof", "no signal", "failed",
            "cash", "money", "earnings", "return"]},
  {"id": "apps-overview", "cat": "apps", "icon": "🧩", "route": "/help/apps",
   "title": "Our apps: install, update and connect them",
   "summary": "Open our other apps, update this one, share your details.",
   "purpose": "KALIVO makes a family of apps that work together: what you enter in one, the others can use, and each keeps itself up to date.",
   "who": "Everyone who uses a KALIVO app.",
   "steps": [
     "Tap the apps button in the top bar to see every KALIVO app, grouped by what it is for.",
     "Tap an app to open it. On a computer it opens in your browser.",
     "Under Updates, “This app” says whether a newer version is ready. Tap “Update” to get it; it is put in place when the app closes.",
     "Tap “Check again” to look for a newer version at once.",
     "Under Connect my KALIVO apps, check your details and tap “Connect”: every KALIVO app on this device can then use them, so you enter them only once."
   ],
   "flow": [
     "The list of apps comes from KALIVO and is kept on this device, so it shows without signal too.",
     "Connecting writes your details to one file that the KALIVO apps on this device read."
   ],
   "tips": ["Fill in your details in one app first; connecting then gives them to the others."],
   "related": ["delivery-app", "paisa-app"],
   "tags": ["apps", "install", "update", "new version", "connect", "profile", "share", "details", "family"]},
  {"id": "paisa-app", "cat": "apps", "icon": "💸", "route": "/help/paisa",
   "title": "KALIVO Paisa: pay bills, recharge and send money home",
   "summary": "Pay bills, recharge your phone and send money to family.",
   "purpose": "Pay and send money from the same phone you work with.",
   "who": "Everyone with a bank account or a wallet.",
   "steps": [
     "Tap the apps button in the top bar and choose KALIVO Paisa.",
     "Choose what to do: pay a bill, recharge a phone or send money.",
     "Check the name and the amount before you pay."
   ],
   "tips": ["The store pays your delivery earnings as before; KALIVO Paisa only helps you pay and send money."],
   "related": ["apps-overview"],
   "tags": ["paisa", "pay", "bill", "recharge", "send money", "family", "upi"]}
]})JSON");
    return document;
}

// The three services are held by reference, so they must outlive this object and any request still
// waiting.
VelkHelp::VelkHelp(VelkHttp &http, Prefs &prefs, UrlOpener &urls, Limits limits)
    : m_http(http), m_prefs(prefs), m_urls(urls), m_limits(limits) {}

VelkHelpTopics VelkHelp::_decode(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    // The last argument turns exceptions off: broken text gives a discarded value, which ends as
    // an empty list.
    Json document = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (document.is_discarded())
        return {};
    if (document.is_object()) {
        const Json *topics = member(document, "topics");
        if (!topics)
            return {};
        // `topics` points into `document` itself. This works because the JSON type's assignment
        // takes its argument by value: the list is copied out before the old content is released.
        document = *topics;
    }
    // Also catches a `topics` member that is null, a string or an object.
    if (!document.is_array())
        return {};
    VelkHelpTopics topics;
    // Elements are moved out, not copied, which is fine because `document` is a local that is not
    // read again. From [{"id": "a"}, 5, {"id": "b"}] two topics remain, in that order.
    for (Json &topic : document) {
        if (topic.is_object())
            topics << std::move(topic);
    }
    return topics;
}

VelkHelpTopics VelkHelp::velkHelpSaved() {
    VelkHelpTopics topics;
    try {
        if (const std::optional<QString> saved = m_prefs.getString(kTopicsKey))
            topics = _decode(*saved);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "saved help not read:" << e.what();
    }
    // One test covers every way to get here without topics: nothing saved, a store that threw,
    // text that does not parse, and a saved list without a single object, such as [1, 2].
    if (topics.isEmpty())
        topics = _decode(builtInVelkHelpDocument());
    return topics;
}

QCoro::Task<std::optional<VelkHelpTopics>> VelkHelp::velkHelpRefresh() {
    std::optional<VelkReply> reply;
    try {
        const QUrl topics = m_http.url(QStringLiteral("/api/v1/help/app/") + velkSelfId(),
                                       {{QStringLiteral("lang"), appLang().code()}});
        reply = co_await m_http.get(topics, m_limits.refresh, VelkCeiling::helpTopics);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "help not fetched:" << e.what();
    }
    if (!reply || reply->status != 200)
        co_return std::nullopt;
    const std::optional<QString> text = decodeUtf8Strictly(reply->body);
    VelkHelpTopics topics = text ? _decode(*text) : VelkHelpTopics();
    if (topics.isEmpty())
        co_return std::nullopt;
    Json array = Json::array();
    for (const Json &topic : topics)
        array.push_back(topic);
    try {
        m_prefs.setString(kTopicsKey, fromStd(array.dump()));
    } catch (const std::exception &e) {
        // Shown now all the same; the next run starts from what was saved before.
        qCInfo(lcLink) << "help not saved:" << e.what();
    }
    co_return topics;
}

QCoro::Task<std::optional<Json>> VelkHelp::_post(QString path, Json body) {
    const QByteArray json = QByteArray::fromStdString(body.dump());
    std::optional<VelkReply> reply;
    try {
        reply = co_await m_http.post(m_http.url(QStringLiteral("/api/v1/help/") + path), json, m_limits.post,
                                     VelkCeiling::helpReply);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "help request not answered:" << e.what();
    }
    const std::optional<QString> text = reply ? decodeUtf8Strictly(reply->body) : std::nullopt;
    std::optional<Json> object = text ? parseObject(text->toUtf8()) : std::nullopt;
    if (!object)
        co_return std::nullopt;
    (*object)["_status"] = reply->status;
    co_return object;
}

// Unlike the texts of a ticket, the question is sent as it was typed, without trimming.
QCoro::Task<std::optional<Json>> VelkHelp::ask(QString question) {
    // A brace list in which every element is a pair starting with a string becomes a JSON object,
    // not an array; an element of another shape would change that.
    const Json body = {
        {"app", toStd(velkSelfId())}, {"question", toStd(question)}, {"lang", toStd(appLang().code())}};
    co_return co_await _post(QStringLiteral("ask"), body);
}

// A message "  no signal " goes out as "no signal". A blank text is sent as an empty string, so
// all four members are in every request.
QCoro::Task<std::optional<Json>> VelkHelp::ticket(QString name, QString contact, QString message) {
    const Json body = {{"app", toStd(velkSelfId())},
                       {"name", toStd(name.trimmed())},
                       {"contact", toStd(contact.trimmed())},
                       {"message", toStd(message.trimmed())}};
    co_return co_await _post(QStringLiteral("ticket"), body);
}

QUrl VelkHelp::helpCenter() const {
    return m_http.url(QStringLiteral("/help/"));
}

bool VelkHelp::openHelpCenter() {
    try {
        if (m_urls.open(helpCenter(), LinkUse::Page))
            return true;
        qCInfo(lcLink) << "the help centre did not open";
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "the help centre did not open:" << e.what();
    }
    return false;
}
