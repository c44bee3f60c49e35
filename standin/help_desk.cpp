#include "help_desk.h"

#include "help_translations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::map<std::string, Json> &topicsByApp() {
    static const std::map<std::string, Json> all = {
        {"delivery", Json::parse(R"JSON([
  {"id": "delivery-app", "cat": "apps", "icon": "🛵", "route": "/help/delivery",
   "title": "KALIVO Delivery app — deliveries, proof at the door, codes, cash and earnings",
   "summary": "Sign in with your link, go online, take jobs and prove each delivery.",
   "purpose": "Everything a delivery partner does in a day, in one app.",
   "who": "Delivery partners and the store's own riders.",
   "steps": ["Open the delivery link the store sent you, or paste it on the sign-in screen.",
             "Go online on the Jobs tab to see open jobs near you.",
             "Accept a job, go to the store and give the pickup code.",
             "At the door, send the code to the customer and ask them for it.",
             "Enter the code, take a photo and confirm the delivery."],
   "flow": ["Deliveries are saved on the phone first and sent when there is signal.",
            "The store checks the code the customer received by SMS."],
   "tips": ["Keep the app open while you ride so new jobs reach you."],
   "related": ["going-online", "cash-codes", "proof-at-door"],
   "tags": ["sign in", "link", "online", "jobs", "accept", "deliver", "otp", "code", "photo", "location"]},
  {"id": "sign-in-link", "cat": "account", "icon": "🔗", "route": "/help/sign-in",
   "title": "Signing in with your delivery link",
   "summary": "Your personal link from the store signs you in; no password.",
   "purpose": "The store decides who delivers for it, so it gives each partner a link of their own.",
   "steps": ["Open the link from the store's message and choose Open in the app.",
             "Or copy the whole link and paste it on the sign-in screen.",
             "A new partner waits for the store's approval and may pay a refundable deposit first."],
   "tips": ["Never forward your link: anyone with it can sign in as you."],
   "related": ["delivery-app"],
   "tags": ["sign in", "link", "login", "approval", "deposit", "new partner"]},
  {"id": "going-online", "cat": "jobs", "icon": "🟢", "route": "/help/online",
   "title": "Going online and taking jobs",
   "summary": "Turn on the switch to see the open jobs near you and accept one.",
   "purpose": "Only partners who are online get new jobs on their board.",
   "steps": ["Open the Jobs tab and turn the switch on.",
             "Open jobs near you show with their area, distance and fee.",
             "Tap Accept; the job moves to Collect from the store.",
             "Turn the switch off when you stop for the day."],
   "flow": ["Your location is sent every minute while you carry work, so the store can plan.",
            "A new job on the board rings a sound and shows a notice."],
   "related": ["delivery-app"],
   "tags": ["online", "offline", "switch", "board", "jobs", "accept", "fee", "distance"]},
  {"id": "cash-codes", "cat": "money", "icon": "💵", "route": "/help/cash",
   "title": "Cash on delivery and hand-back codes",
   "summary": "Collect the cash shown on the order, then hand it back at the store.",
   "purpose": "Keeps the cash you carry and what the store receives in step.",
   "steps": ["Collect exactly the amount shown on the order.",
             "The Money tab shows the cash you carry.",
             "At the store the cashier counts it and asks for your cash hand-back code."],
   "flow": ["The store marks the cash received and your cash goes back to zero."],
   "tips": ["Never share your hand-back codes with anyone but the cashier.",
            "If the customer has no change, do not leave the goods: call the store from the order page and ask what to do."],
   "related": ["earnings"],
   "tags": ["cash", "cod", "money", "change", "hand back", "code", "cashier"]},
  {"id": "proof-at-door", "cat": "jobs", "icon": "📸", "route": "/help/proof",
   "title": "Proof at the door without signal",
   "summary": "A delivery is kept on your phone without signal and sent later.",
   "purpose": "No delivery is lost because of a weak network.",
   "steps": ["Confirm the delivery as usual.",
             "If there is no signal, the app says it is saved on this phone.",
             "It is sent by itself when there is signal again."],
   "flow": ["The top bar shows how many deliveries wait; tap it to send them now."],
   "related": ["delivery-app"],
   "tags": ["offline", "no signal", "saved", "queue", "photo", "proof"]},
  {"id": "failed-delivery", "cat": "jobs", "icon": "🚫", "route": "/help/failed",
   "title": "When a delivery cannot be made",
   "summary": "Tell the store why, then bring the goods back.",
   "purpose": "The store learns at once what happened and can call the customer.",
   "steps": ["Open the delivery and tap Couldn't deliver.",
             "Choose the reason, or write your own under Something else.",
             "Bring the goods back to the store."],
   "tips": ["Call the customer before you give up: many come down in a minute."],
   "related": ["delivery-app"],
   "tags": ["failed", "not delivered", "nobody home", "refused", "wrong address", "reason"]},
  {"id": "return-pickups", "cat": "jobs", "icon": "↩️", "route": "/help/returns",
   "title": "Return pickups",
   "summary": "Collect goods back from a customer with their code.",
   "purpose": "Returns travel back to the store with the same care as deliveries.",
   "steps": ["Open the pickup under Return pickups.",
             "At the door, send the pickup code to the customer.",
             "Check the items, enter the code the customer tells you and confirm.",
             "Bring the goods to the store and give the goods return code."],
   "tips": ["Give no money for a return; the store refunds the customer."],
   "related": ["delivery-app"],
   "tags": ["return", "pickup", "collect", "code", "refund"]},
  {"id": "earnings", "cat": "money", "icon": "💰", "route": "/help/earnings",
   "title": "Earnings, payouts and the security deposit",
   "summary": "See today's earnings, what is due and your deposit.",
   "purpose": "Know what you earned and when the store pays it.",
   "steps": ["Open the Money tab.",
             "Today shows what you earned today; To be paid what the store still owes you.",
             "My deliveries on the Me tab lists every delivery you made."],
   "flow": ["The store pays earnings on its own schedule and marks them paid."],
   "tips": ["The deposit is refunded when you stop delivering and nothing is left to settle."],
   "related": ["cash-codes"],
   "tags": ["earnings", "money", "payout", "paid", "deposit", "history"]},
  {"id": "apps-overview", "cat": "apps", "icon": "🧩", "route": "/help/apps",
   "title": "Our apps: install, update and connect them",
   "summary": "The KALIVO apps share your details once you connect them.",
   "purpose": "Use the family of apps without typing your details again.",
   "steps": ["Open the apps page from the top bar.", "Press Connect my KALIVO apps."],
   "tags": ["apps", "update", "connect", "profile"]}
])JSON")},
        {"shop", Json::parse(R"JSON([
  {"id": "shop-order", "cat": "orders", "icon": "🛒", "route": "/help/shop-order",
   "title": "Ordering from a store near you",
   "summary": "Pick a store, fill your basket and pay on delivery or online.",
   "steps": ["Choose a store near you.", "Add items to your basket.", "Choose how to pay and place the order."],
   "tags": ["order", "basket", "store", "pay"]},
  {"id": "shop-delivery-code", "cat": "orders", "icon": "🔢", "route": "/help/shop-code",
   "title": "Your delivery code",
   "summary": "Tell the code from the SMS to the delivery partner at your door.",
   "steps": ["Wait for the SMS with your code.", "Tell it to the partner only when you have the goods."],
   "tags": ["code", "otp", "sms", "delivery"]}
])JSON")},
        {"ledger", Json::parse(R"JSON([
  {"id": "ledger-credit", "cat": "business", "icon": "📒", "route": "/help/ledger-credit",
   "title": "Writing down a customer's credit",
   "summary": "Note what a customer owes and send a reminder.",
   "steps": ["Open the customer.", "Add the amount given on credit.", "Send a reminder on chat."],
   "tags": ["credit", "udhaar", "customer", "reminder"]}
])JSON")},
        {"paisa", Json::parse(R"JSON([
  {"id": "paisa-send", "cat": "payments", "icon": "💸", "route": "/help/paisa-send",
   "title": "Sending money to family",
   "summary": "Send money to a saved contact in a few taps.",
   "steps": ["Choose Send money.", "Pick the person.", "Check the amount and confirm."],
   "tags": ["send money", "family", "upi", "transfer"]}
])JSON")},
    };
    return all;
}

std::string lower(std::string text) {
    // std::tolower() is undefined for negative values, which UTF-8 bytes become where char is
    // signed, hence the unsigned char parameter. It works byte by byte, so in the default C locale
    // only A to Z change.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The topic with the members of its translation in `translations` (by topic id), where there is
// one; the English tags stay beside the translated ones, so English words still find it.
Json inLanguage(const Json &topic, const Json &translations) {
    const std::string id = topic.value("id", "");
    if (!translations.is_object() || !translations.contains(id))
        return topic;
    Json shown = topic;
    for (const auto &[name, value] : translations[id].items()) {
        if (name == "tags") {
            Json tags = value;
            for (const auto &tag : topic.value("tags", Json::array()))
                tags.push_back(tag);
            shown["tags"] = tags;
        } else {
            shown[name] = value;
        }
    }
    return shown;
}

// Where a topic's words are, and what a word found there is worth: its title and tags most, its
// summary and purpose less, its steps, flow and tips least.
struct Field {
    std::string text;
    int weight;
};

std::vector<Field> fieldsOf(const Json &topic) {
    const auto joined = [&topic](std::initializer_list<const char *> names) {
        std::string text;
        for (const char *name : names) {
            const Json member = topic.value(name, Json());
            if (member.is_string())
                text += " " + member.get<std::string>();
            else if (member.is_array())
                for (const auto &item : member)
                    if (item.is_string())
                        text += " " + item.get<std::string>();
        }
        return lower(text);
    };
    return {{joined({"title", "tags"}), 3},
            {joined({"summary", "purpose"}), 2},
            {joined({"steps", "flow", "tips"}), 1}};
}

// The most a word is worth in these fields; 0 when it is in none.
int weightOf(const std::string &word, const std::vector<Field> &fields) {
    int weight = 0;
    for (const Field &field : fields)
        if (field.text.find(word) != std::string::npos)
            weight = std::max(weight, field.weight);
    return weight;
}

// The words of a question worth looking for: three bytes or more (a letter of an Indian script
// is three), without punctuation (the danda too) or the small words every question has.
std::set<std::string> wordsOf(const std::string &question) {
    static const std::set<std::string> small = {
        "how", "the", "and", "what", "can", "for", "you", "your", "does", "with", "where", "when", "why",
        "who", "this", "that", "are", "not", "get", "has", "have", "from", "about", "app",
        // Hindi
        "क्या", "है", "हैं", "में", "का", "की", "के", "को", "से", "और", "तो", "अगर", "पर", "न", "हो", "हों", "कैसे", "मैं",
        "मुझे", "कि", "यह", "वह", "लिए", "पास", "कब", "कहाँ", "क्यों", "कौन", "भी", "एक", "जब",
        // Tamil
        "என்ன", "எப்படி", "ஏன்", "எங்கே", "எப்போது", "ஒரு", "அது", "இது", "நான்", "என்", "உள்ள", "என்றால்"};
    std::string text = lower(question);
    for (const std::string mark : {"।", "॥", "‘", "’", "“", "”"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), " ");
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        word.erase(std::remove_if(word.begin(), word.end(), [](unsigned char c) { return std::ispunct(c); }),
                   word.end());
        if (word.size() >= 3 && !small.count(word))
            words.insert(word);
    }
    return words;
}

} // namespace

// Puts "delivery" first and the others in the map's alphabetical order: delivery, ledger, paisa,
// shop. The test in the loop keeps "delivery" from appearing twice.
std::vector<std::string> helpApps() {
    std::vector<std::string> apps = {"delivery"};
    for (const auto &[app, topics] : topicsByApp())
        if (app != "delivery")
            apps.push_back(app);
    return apps;
}

Json helpTopics(const std::string &app, const std::string &lang) {
    const auto it = topicsByApp().find(app);
    if (it == topicsByApp().end())
        return nullptr;
    const Json &translations = helpTranslations(app, lang);
    Json topics = Json::array();
    for (const auto &topic : it->second)
        topics.push_back(inLanguage(topic, translations));
    return {{"topics", topics}};
}

Json helpAnswer(const std::string &app, const std::string &question, const std::string &lang) {
    const std::set<std::string> words = wordsOf(question);
    const Json english = helpTopics(app)["topics"];
    const Json shown = helpTopics(app, lang)["topics"];
    // Each topic is looked in both in the asked language and in English: a partner may ask in
    // either.
    std::vector<std::vector<Field>> fields;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::vector<Field> both = fieldsOf(shown[i]);
        for (Field &field : fieldsOf(english[i]))
            both.push_back(std::move(field));
        fields.push_back(std::move(both));
    }
    // A word that few topics have says more about which one is meant.
    std::map<std::string, double> rarity;
    for (const auto &word : words) {
        int having = 0;
        for (const auto &topic : fields)
            having += weightOf(word, topic) > 0 ? 1 : 0;
        if (having > 0)
            rarity[word] = std::log(1.0 + double(fields.size()) / having);
    }
    std::vector<std::pair<double, std::size_t>> scored;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        double score = 0;
        for (const auto &[word, weight] : rarity)
            score += weightOf(word, fields[i]) * weight;
        if (score > 0)
            scored.emplace_back(score, i);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    if (scored.empty())
        return {{"answer", helpNotFound(lang)}, {"sources", Json::array()}};
    const Json &best = shown[scored.front().second];
    std::string answer =
        "**" + best["title"].get<std::string>() + "** — " + best["summary"].get<std::string>();
    const Json steps = best.value("steps", Json::array());
    for (size_t i = 0; i < steps.size() && i < 3; ++i)
        answer += "\n" + std::to_string(i + 1) + ". " + steps[i].get<std::string>();
    // And the one line of the topic that speaks to the question most, when the first steps do
    // not already say it: a tip is often the very answer.
    std::string closest;
    double closestScore = 0;
    for (const std::string list : {"steps", "tips", "flow"}) {
        const Json lines = best.value(list, Json::array());
        for (size_t i = list == "steps" ? 3 : 0; i < lines.size(); ++i) {
            if (!lines[i].is_string())
                continue;
            const std::string line = lines[i].get<std::string>();
            const std::string lowered = lower(line);
            double score = 0;
            for (const auto &[word, weight] : rarity)
                score += lowered.find(word) != std::string::npos ? weight : 0;
            if (score > closestScore) {
                closestScore = score;
                closest = line;
            }
        }
    }
    if (!closest.empty())
        answer += "\n" + closest;
    Json sources = Json::array();
    for (size_t i = 0; i < scored.size() && i < 2; ++i) {
        const Json &topic = shown[scored[i].second];
        sources.push_back({{"id", topic["id"]}, {"title", topic["title"]}});
    }
    return {{"answer", answer}, {"sources", sources}};
}
