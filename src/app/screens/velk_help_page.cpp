#include "velk_help_page.h"

#include "copy_offer.h"
#include "core/detach.h"
#include "data/session.h"
#include "delivery_app.h"
#include "link/velk_help.h"
#include "link/velk_link_text.h"
#include "platform/platform.h"
#include "ui/navigator.h"

#include <algorithm>
#include <QRegularExpression>

namespace {

// The texts of an array member, each element in its text form; nothing for null elements.
QStringList textsOf(const Json &record, const char *name) {
    QStringList texts;
    const Json *list = member(record, name);
    // A missing or wrongly typed member counts as an empty list, so a topic without steps or tips
    // simply has no such section.
    if (!list || !list->is_array())
        return texts;
    for (const Json &element : *list) {
        if (std::optional<QString> text = textForm(element))
            texts << *text;
    }
    return texts;
}

// Gives the id as text so that it can be compared with m_open and built into keys. A record
// without an id gives an empty string, so all such topics share the same card keys.
QString idText(const Json &record) {
    const Json *id = member(record, "id");
    return id ? textForm(*id).value_or(QString()) : QString();
}

} // namespace

VelkHelpPage::VelkHelpPage(QObject *parent) : ScreenController(parent) {}

VelkHelpPage::VelkHelpPage(DeliveryApp &app, QObject *parent) : VelkHelpPage(parent) {
    setApp(&app);
}

// The section headings in topics() go through rt(), so topics need their own signal here. Entries
// are not announced: their answers were translated when they were stored and stay as they are.
void VelkHelpPage::refresh() {
    Q_EMIT changed();
    Q_EMIT topicsChanged();
}

QString VelkHelpPage::title() const {
    return QStringLiteral("🛟 ") + rt(QStringLiteral("Help & support"));
}
QString VelkHelpPage::askHint() const {
    return rt(QStringLiteral("Ask a question about this app"));
}
QString VelkHelpPage::askText() const {
    return rt(QStringLiteral("Ask"));
}
QString VelkHelpPage::searchHint() const {
    return rt(QStringLiteral("Search help"));
}
QString VelkHelpPage::offlineText() const {
    return rt(QStringLiteral("No internet — showing the help saved on this device."));
}
QString VelkHelpPage::contactText() const {
    return QStringLiteral("🎫 ") + rt(QStringLiteral("Contact support"));
}
QString VelkHelpPage::helpCenterText() const {
    return QStringLiteral("📚 ") + rt(QStringLiteral("Open the full Help Center"));
}
QString VelkHelpPage::contactTitle() const {
    return rt(QStringLiteral("Contact support"));
}
QString VelkHelpPage::nameLabel() const {
    return rt(QStringLiteral("Your name"));
}
QString VelkHelpPage::contactLabel() const {
    return rt(QStringLiteral("Phone or email"));
}
QString VelkHelpPage::messageLabel() const {
    return rt(QStringLiteral("Your message"));
}
QString VelkHelpPage::contactName() const {
    return app() ? app()->context().session.name().trimmed() : QString();
}
QString VelkHelpPage::contactPhone() const {
    if (!app() || !app()->context().session.me())
        return QString();
    return text(*app()->context().session.me(), "phone").trimmed();
}
QString VelkHelpPage::cancelText() const {
    return rt(QStringLiteral("Cancel"));
}
QString VelkHelpPage::sendText() const {
    return rt(QStringLiteral("Send"));
}

// The view writes this property and also listens to its signal; returning on an equal text ends
// that round trip.
void VelkHelpPage::setQuestion(const QString &text) {
    if (text == m_question)
        return;
    m_question = text;
    Q_EMIT questionChanged();
}

void VelkHelpPage::setQuery(const QString &text) {
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
    // The cards are filtered by the query, so they change with it.
    Q_EMIT topicsChanged();
}

QVariantList VelkHelpPage::entries() const {
    QVariantList rows;
    for (const Chat &chat : m_entries) {
        QVariantList sources;
        // Counts sources within one chat, which keeps keys unique even when two sources share an
        // id: the second source of chat 3 gets "velk-help-source-3-1".
        int place = 0;
        for (const Json &source : chat.sources) {
            const QString id = idText(source);
            sources << QVariantMap{
                {QStringLiteral("key"),
                 QStringLiteral("velk-help-source-%1-%2").arg(chat.serial).arg(place++)},
                {QStringLiteral("id"), id},
                {QStringLiteral("label"), QString(QStringLiteral("📖 ") + text(source, "title"))}};
        }
        rows << QVariantMap{{QStringLiteral("key"), QStringLiteral("velk-help-entry-%1").arg(chat.serial)},
                            {QStringLiteral("question"), QString(QStringLiteral("❓ ") + chat.question)},
                            {QStringLiteral("answer"), chat.answer.value_or(QString())},
                            {QStringLiteral("answered"), chat.answer.has_value()},
                            {QStringLiteral("sources"), sources}};
    }
    return rows;
}

// The key holds the open state as well as the id: topic 7 goes from "help-7-false" to
// "help-7-true" when it opens. A choice stored in m_expanded under one key therefore does not
// carry over to the other. openSource() spells out the same format by hand, so the two must change
// together.
QString VelkHelpPage::_keyOf(const Json &topic) const {
    const QString id = idText(topic);
    const bool open = m_open && *m_open == id;
    return QStringLiteral("help-") + id + QLatin1Char('-') +
           (open ? QStringLiteral("true") : QStringLiteral("false"));
}

QVariantList VelkHelpPage::topics() const {
    QVariantList cards;
    for (const Json &topic : _shown()) {
        const QString id = idText(topic);
        const QString key = _keyOf(topic);
        QVariantList lists;
        // Adds one section, or nothing when it has no elements, so no heading stands alone.
        // Numbered lines count from 1, as in "1. ", the others start with a bullet.
        const auto addList = [&lists](const QString &heading, const QStringList &elements, bool numbered) {
            if (elements.isEmpty())
                return;
            QStringList lines;
            for (qsizetype i = 0; i < elements.size(); ++i)
                lines << (numbered ? QString::number(i + 1) + QLatin1Char('.') : QStringLiteral("•")) +
                             QLatin1Char(' ') + elements[i];
            lists << QVariantMap{{QStringLiteral("heading"), heading}, {QStringLiteral("lines"), lines}};
        };
        addList(rt(QStringLiteral("Steps")), textsOf(topic, "steps"), true);
        addList(rt(QStringLiteral("How it works")), textsOf(topic, "flow"), false);
        addList(rt(QStringLiteral("Tips")), textsOf(topic, "tips"), false);
        const QString icon = text(topic, "icon");
        // The expanded state is the partner's stored choice for this key; without one, only the
        // open topic is expanded.
        cards << QVariantMap{{QStringLiteral("key"), key},
                             {QStringLiteral("id"), id},
                             {QStringLiteral("icon"), icon.isEmpty() ? QStringLiteral("📘") : icon},
                             {QStringLiteral("title"), text(topic, "title")},
                             {QStringLiteral("summary"), text(topic, "summary")},
                             {QStringLiteral("purpose"), text(topic, "purpose")},
                             {QStringLiteral("expanded"), m_expanded.value(key, m_open && *m_open == id)},
                             {QStringLiteral("lists"), lists}};
    }
    return cards;
}

QString VelkHelpPage::_text(const Json &topic) {
    QStringList parts{text(topic, "title"), text(topic, "summary"), text(topic, "purpose")};
    parts << textsOf(topic, "tags") << textsOf(topic, "steps");
    return parts.join(QLatin1Char(' ')).toLower();
}

// A topic is shown when every word of the query occurs somewhere in its text, in any order and
// also inside longer words: "Card pay" finds a topic containing "payment by card". A query that is
// empty or only spaces gives no words and shows all topics.
QList<Json> VelkHelpPage::_shown() const {
    // Static, so the pattern is built once rather than on each read; the Unicode option lets it
    // split at spaces beyond ASCII too.
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = m_query.toLower().split(space, Qt::SkipEmptyParts);
    QList<Json> shown;
    for (const Json &topic : m_topics) {
        if (words.isEmpty()) {
            shown << topic;
            continue;
        }
        const QString haystack = _text(topic);
        if (std::all_of(words.begin(), words.end(),
                        [&haystack](const QString &word) { return haystack.contains(word); }))
            shown << topic;
    }
    // Moves the open topic to the front and keeps the others in order: with C open, A B C becomes
    // C A B. If the query has filtered it out, nothing moves.
    if (m_open) {
        const auto open = std::find_if(shown.begin(), shown.end(),
                                       [this](const Json &topic) { return idText(topic) == *m_open; });
        if (open != shown.end())
            std::rotate(shown.begin(), open, open + 1);
    }
    return shown;
}

void VelkHelpPage::load() {
    if (app())
        startDetached(_load(), "help topics");
}

QCoro::Task<> VelkHelpPage::_load() {
    if (!app())
        co_return;
    const QPointer<VelkHelpPage> self(this);
    VelkHelp &help = app()->context().velkHelp;
    // Set and announced before the await, so the page has content while the service is still
    // answering.
    m_topics = help.velkHelpSaved();
    Q_EMIT topicsChanged();
    const std::optional<VelkHelpTopics> fresh = co_await help.velkHelpRefresh();
    if (!self)
        co_return;
    if (fresh) {
        m_topics = *fresh;
        m_offline = false;
    } else {
        // m_topics is left alone here, so the saved topics stay on screen under the offline line.
        m_offline = true;
    }
    Q_EMIT changed();
    Q_EMIT topicsChanged();
}

void VelkHelpPage::sendQuestion() {
    if (app())
        startDetached(_sendQuestion(), "help question");
}

QCoro::Task<> VelkHelpPage::_sendQuestion() {
    const QString question = m_question.trimmed();
    if (question.isEmpty() || m_busy || !app())
        co_return;
    const QPointer<VelkHelpPage> self(this);
    // The entry is found again by this number after the await, because a reference or iterator
    // into m_entries could not be relied on across it.
    const int serial = ++m_serial;
    m_entries.prepend(Chat{serial, question, std::nullopt, {}});
    // Set before the await, so a second call returns at the check above until this reply has
    // arrived.
    m_busy = true;
    m_question.clear();
    Q_EMIT questionChanged();
    Q_EMIT entriesChanged();
    Q_EMIT changed();

    const std::optional<Json> reply = co_await app()->context().velkHelp.ask(question);
    if (!self)
        co_return;
    m_busy = false;
    const auto chat = std::find_if(m_entries.begin(), m_entries.end(),
                                   [serial](const Chat &entry) { return entry.serial == serial; });
    if (chat != m_entries.end()) {
        const Json *status = reply ? member(*reply, "_status") : nullptr;
        // A reply without a status counts as 0, which lies outside 200 to 299, so with no answer
        // either it is treated as a refusal. The 429 test comes first and wins even if an answer
        // is present; with any other code, such as 500, a reply that has an answer still shows it.
        const qint64 code = asInteger(status).value_or(0);
        if (!reply) {
            chat->answer = rt(QStringLiteral("No internet — showing the help saved on this device."));
        } else if (code == 429) {
            chat->answer = rt(QStringLiteral("Too many requests — please try again later."));
        } else if (!member(*reply, "answer") && (code < 200 || code > 299)) {
            // A refusal without an answer is not an empty answer.
            chat->answer = rt(QStringLiteral("Could not send — please try again."));
        } else {
            // Takes out the Markdown bold marks, leaving the words between them.
            chat->answer = text(*reply, "answer").remove(QStringLiteral("**"));
            const Json *sources = member(*reply, "sources");
            if (sources && sources->is_array()) {
                for (const Json &source : *sources) {
                    // entries() reads an id and a title from each source, so elements that are not
                    // objects are left out.
                    if (source.is_object())
                        chat->sources << source;
                }
            }
        }
    }
    Q_EMIT entriesChanged();
    Q_EMIT changed();
}

void VelkHelpPage::openSource(const QString &id) {
    // Both the topic that was open and the one opening now start afresh in their new state.
    const QString before = m_open.value_or(QString());
    // Both key forms go for both topics, so stored choices cannot override the new default.
    // Opening the same topic again therefore expands it even if the partner had closed it.
    for (const QString &topic : {before, id}) {
        m_expanded.remove(QStringLiteral("help-") + topic + QStringLiteral("-true"));
        m_expanded.remove(QStringLiteral("help-") + topic + QStringLiteral("-false"));
    }
    m_open = id;
    // A remaining query could filter out the very topic that is being opened.
    if (!m_query.isEmpty()) {
        m_query.clear();
        Q_EMIT queryChanged();
    }
    Q_EMIT topicsChanged();
}

void VelkHelpPage::setExpanded(const QString &key, bool expanded) {
    // The contains() test matters because value() gives false for an unknown key. Without it, the
    // first closing of the open topic's card, expanded by default, would look like no change and
    // be dropped.
    if (m_expanded.contains(key) && m_expanded.value(key) == expanded)
        return;
    m_expanded.insert(key, expanded);
    Q_EMIT topicsChanged();
}

void VelkHelpPage::contact() {
    if (app())
        startDetached(_contact(), "support ticket");
}

QCoro::Task<> VelkHelpPage::_contact() {
    if (!app())
        co_return;
    const QPointer<VelkHelpPage> self(this);
    const QVariant answer =
        co_await app()->context().navigator.openDialog(QStringLiteral("VelkHelpContact"), this);
    // Only "Send" answers with the form; "Cancel" and closing it any other way are a no.
    if (!self || !app() || answer.typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap form = answer.toMap();
    const QString name = form.value(QStringLiteral("name")).toString();
    const QString contact = form.value(QStringLiteral("contact")).toString();
    const QString message = form.value(QStringLiteral("message")).toString();
    // The name may be empty, but contact and message need more than spaces. Trimming serves this
    // test only; the ticket gets the texts as typed.
    if (contact.trimmed().isEmpty() || message.trimmed().isEmpty()) {
        _snack(rt(QStringLiteral("Please write your message and a phone number or email.")));
        co_return;
    }
    const std::optional<Json> reply = co_await app()->context().velkHelp.ticket(name, contact, message);
    if (!self)
        co_return;
    // Success needs the "ok" flag, not just a reply. A reply without it is a failure, and a
    // missing status does not equal 429, so it gets the general notice.
    if (reply && flag(*reply, "ok")) {
        _snack(rt(QStringLiteral("Thank you — we will reply on your phone or email. Ticket no.")) +
               QLatin1Char(' ') + text(*reply, "ticket_id"));
    } else if (reply && asInteger(member(*reply, "_status")) == 429) {
        _snack(rt(QStringLiteral("Too many requests — please try again later.")));
    } else {
        _snack(rt(QStringLiteral("Could not send — please try again.")));
    }
}

void VelkHelpPage::openHelpCenter() {
    if (!app())
        return;
    const AppContext &c = app()->context();
    if (!c.velkHelp.openHelpCenter())
        startDetached(offerToCopy(c.navigator, *c.platform.clipboard,
                                  rt(QStringLiteral("Nothing on this computer can open the Help Center")),
                                  rt(QStringLiteral("Copy")), c.velkHelp.helpCenter().toString()),
                      "the help centre's address to copy");
}

void VelkHelpPage::_snack(const QString &text) {
    if (app())
        app()->context().navigator.notify(text);
}

VelkHelpButton::VelkHelpButton(QObject *parent) : ScreenController(parent) {}

void VelkHelpButton::refresh() {
    Q_EMIT changed();
}

QString VelkHelpButton::tooltip() const {
    return rt(QStringLiteral("Help & support"));
}

void VelkHelpButton::open() {
    if (app() && !m_opened)
        startDetached(_open(), "help page");
}

QCoro::Task<> VelkHelpButton::_open() {
    // Repeats the test in open() because this coroutine is public and can be started directly.
    if (!app() || m_opened)
        co_return;
    const QPointer<VelkHelpButton> self(this);
    // Set before the push suspends, so another press while the page is up does not push a second
    // one.
    m_opened = true;
    // The page's controller lives as long as the page, whatever becomes of the button.
    auto *page = new VelkHelpPage(*app());
    co_await app()->context().navigator.push(QStringLiteral("VelkHelpPage"), page);
    // The page pointer lives in the coroutine, not in the button, so the controller is released
    // even when the button is gone. Only the flag below needs the button alive.
    page->deleteLater();
    if (self)
        m_opened = false;
}
