// Fuzz target: the help centre. Each input holds the topics reply, the saved topics, the reply to
// a question, the reply to a ticket and a search (parts: see FuzzParts; a reply may begin with its
// status), taken through the help page as a partner uses it: the page loads (saved topics, then
// the service's), searches, asks, opens the answer's sources and sends the contact form. Besides
// not crashing: fresh topics are saved so that the next start reads as many, the search shows
// only topics with every word and keeps their order, an answer shows no "**", an opened source
// comes first and expanded, and a ticket ends in exactly one notice.
#include "e2e/navigator_answers.h"
#include "fuzz_check.h"
#include "fuzz_run.h"
#include "link/velk_link_text.h"
#include "screens/velk_help_page.h"

#include <cstddef>
#include <cstdint>
#include <QRegularExpression>

namespace {

QString idText(const Json &topic) {
    const Json *id = member(topic, "id");
    return id ? textForm(*id).value_or(QString()) : QString();
}

void checkCards(const VelkHelpPage &page) {
    const QStringList headings{rt(QStringLiteral("Steps")), rt(QStringLiteral("How it works")),
                               rt(QStringLiteral("Tips"))};
    for (const QVariant &card : page.topics()) {
        const QVariantMap topic = card.toMap();
        const QString id = topic.value(QStringLiteral("id")).toString();
        const bool open = page.openTopic() == id;
        check(topic.value(QStringLiteral("key")).toString() ==
                  QStringLiteral("help-") + id + (open ? QStringLiteral("-true") : QStringLiteral("-false")),
              "a card is known by its topic and whether it is the open one");
        check(!topic.value(QStringLiteral("icon")).toString().isEmpty(), "a card always has an icon");
        for (const QVariant &list : topic.value(QStringLiteral("lists")).toList()) {
            const QVariantMap lines = list.toMap();
            check(headings.contains(lines.value(QStringLiteral("heading")).toString()),
                  "a list has its heading");
            check(!lines.value(QStringLiteral("lines")).toStringList().isEmpty(), "no list is shown empty");
        }
    }
}

void search(VelkHelpPage &page, const QList<Json> &topics, const QString &query) {
    page.setQuery(query);
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = query.toLower().split(space, Qt::SkipEmptyParts);
    const QList<Json> shown = page._shown();
    qsizetype next = 0; // the shown topics keep their order among all topics
    for (const Json &topic : shown) {
        const QString haystack = VelkHelpPage::_text(topic);
        for (const QString &word : words)
            check(haystack.contains(word), "a shown topic has every word of the search");
        while (next < topics.size() && topics[next] != topic)
            ++next;
        check(next < topics.size(), "the search keeps the topics' order");
        ++next;
    }
    if (words.isEmpty())
        check(shown.size() == topics.size(), "an empty search shows every topic");
    checkCards(page);
}

void ask(VelkHelpPage &page) {
    page.setQuestion(QStringLiteral("  How do I give the cash code?  "));
    fuzzAwait(page._sendQuestion());
    check(!page.busy() && page.question().isEmpty(), "a question ends and leaves the box empty");
    const QVariantMap entry = page.entries().value(0).toMap();
    check(entry.value(QStringLiteral("answered")).toBool(), "a question is answered one way or another");
    check(!entry.value(QStringLiteral("answer")).toString().contains(QStringLiteral("**")),
          "an answer shows no emphasis marks");
    for (const QVariant &source : entry.value(QStringLiteral("sources")).toList()) {
        const QVariantMap chip = source.toMap();
        check(chip.value(QStringLiteral("label")).toString().startsWith(QStringLiteral("📖 ")),
              "a source reads as a topic to open");
        // Opening it lists every topic again, the source's first and expanded.
        const QString id = chip.value(QStringLiteral("id")).toString();
        page.openSource(id);
        check(page.query().isEmpty() && page.openTopic() == id, "an opened source empties the search");
        const QVariantList cards = page.topics();
        for (qsizetype at = 0; at < cards.size(); ++at) {
            const QVariantMap card = cards[at].toMap();
            if (card.value(QStringLiteral("id")).toString() != id)
                continue;
            check(at == 0, "the opened topic comes first");
            check(card.value(QStringLiteral("expanded")).toBool(), "the opened topic is expanded");
            break;
        }
        checkCards(page);
    }
}

void contact(VelkHelpPage &page, NavigatorAnswers &answers) {
    answers.notices.clear();
    fuzzAwait(page._contact());
    check(answers.notices.size() == 1, "a ticket ends in one notice");
    const QString notice = answers.notices.value(0);
    check(notice.startsWith(
              rt(QStringLiteral("Thank you — we will reply on your phone or email. Ticket no."))) ||
              notice == rt(QStringLiteral("Could not send — please try again.")) ||
              notice == rt(QStringLiteral("Too many requests — please try again later.")),
          "a ticket's notice says how it went");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    static NavigatorAnswers &answers = [&run]() -> NavigatorAnswers & {
        auto *navigator = new NavigatorAnswers(run.navigator);
        navigator->answer(QStringLiteral("VelkHelpContact"), [](QObject *) {
            return QVariantMap{{QStringLiteral("name"), QStringLiteral(" Asha ")},
                               {QStringLiteral("contact"), QStringLiteral("98450 12345")},
                               {QStringLiteral("message"), QStringLiteral("The photo does not upload.")}};
        });
        return *navigator;
    }();
    const FuzzParts parts(fuzzInput(data, size));
    answers.opened.clear();
    if (!parts[1].isEmpty())
        run.device.prefs->values.insert(QStringLiteral("velk.help.topics"), QString::fromUtf8(parts[1]));
    run.linkNetwork.answer(QStringLiteral("/api/v1/help/app/delivery"), fuzzReply(parts[0]));
    run.linkNetwork.answer(QStringLiteral("/api/v1/help/ask"), fuzzReply(parts[2]));
    run.linkNetwork.answer(QStringLiteral("/api/v1/help/ticket"), fuzzReply(parts[3]));

    const VelkHelpTopics saved = run.help->velkHelpSaved();
    check(!saved.isEmpty(), "there is always help to show");
    VelkHelpPage page(*run.root);
    fuzzAwait(page._load());
    const VelkHelpTopics again = run.help->velkHelpSaved();
    if (page.offline()) {
        check(again.size() == saved.size(), "a refresh without topics leaves the saved ones");
    } else {
        check(!again.isEmpty(), "fresh topics are never empty");
        check(again.size() == page._shown().size(), "fresh topics are saved whole");
    }

    const QList<Json> topics = page._shown();
    for (const QString &query :
         {QString(), QStringLiteral("   "), QStringLiteral("Cash  CODE"), QString::fromUtf8(parts[4])})
        search(page, topics, query);
    if (!topics.isEmpty()) {
        const QString title = text(topics.first(), "title");
        search(page, topics, title.section(QLatin1Char(' '), 0, 1));
        page.setExpanded(QStringLiteral("help-") + idText(topics.first()) + QStringLiteral("-false"), true);
        checkCards(page);
    }
    page.setQuery(QString());
    ask(page);
    contact(page, answers);
    return 0;
}
