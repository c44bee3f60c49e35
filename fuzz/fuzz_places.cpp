// Fuzz target: the placements. Each input holds the placements reply, the saved copy of the
// language and the ids closed on the device, one a line (parts: see FuzzParts; the reply may begin
// with its status), taken through the start of the run, the host's model and every item's view:
// colours, buttons, cards, pictures, the countdown, links and closing. Besides not crashing: only
// a good reply replaces the items and the copy, the strips and the pop-up show only open items
// of their place in their order, every colour is opaque, only the four link schemes are opened,
// a countdown reads as days, hours and minutes or its `after` text, and closing an item hides it.
#include "fuzz_check.h"
#include "fuzz_run.h"
#include "link/velk_places_host.h"

#include <cstddef>
#include <cstdint>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kSaved = QStringLiteral("velk.places.en");
const QString kClosed = QStringLiteral("velk.places.closed.");

QList<Json> objectsOf(const Json &value) {
    QList<Json> objects;
    if (value.is_array()) {
        for (const Json &element : value) {
            if (element.is_object())
                objects << element;
        }
    }
    return objects;
}

// What a reply must give to replace the items: a 200 whose body is an object with `ok` true.
std::optional<Json> goodReply(const FuzzAnswer &answer) {
    if (answer.status != 200)
        return std::nullopt;
    const std::optional<Json> document = parseObject(answer.body);
    if (!document || !flag(*document, "ok"))
        return std::nullopt;
    const Json *items = member(*document, "items");
    return items ? *items : Json();
}

void checkColour(const QColor &colour) {
    check(colour.isValid() && colour.alpha() == 255, "a placement's colour is opaque");
}

void checkLinks(FuzzRun &run, const VelkPlaceView &view) {
    QStringList links{view.pictureLink, view.videoUrl};
    if (view.button)
        links << view.button->url;
    for (const VelkPlaceButton &button : view.buttons) {
        check(!button.label.isEmpty(), "a button has a label");
        check(button.enabled() == !button.url.isEmpty(), "a button without a link is disabled");
        links << button.url;
    }
    for (const VelkPlaceCard &card : view.cards)
        links << card.url;
    static const QSet<QString> allowed = {QStringLiteral("https"), QStringLiteral("http"),
                                          QStringLiteral("tel"), QStringLiteral("mailto")};
    for (const QString &link : links) {
        run.device.urls->opened.clear();
        run.places->open(link);
        for (const QUrl &opened : run.device.urls->opened)
            check(allowed.contains(opened.scheme()), "only https, http, tel and mailto links are opened");
    }
}

void checkCountdown(FuzzRun &run, const VelkPlaceView &view) {
    static const QRegularExpression form(QStringLiteral("^(\\d+d )?(\\d+)h (\\d+)m$"));
    const QDateTime now = run.platform.clock->nowUtc();
    for (const QDateTime &at : {now, now.addDays(1), now.addYears(-30), now.addYears(30)}) {
        const QString text = VelkCountdown::textAt(view.until, view.after, at);
        if (text == view.after)
            continue;
        const QRegularExpressionMatch match = form.match(text);
        check(match.hasMatch(), "a countdown reads as days, hours and minutes");
        check(match.captured(2).toInt() < 24 && match.captured(3).toInt() < 60,
              "a countdown's hours and minutes are those within a day and an hour");
    }
    VelkCountdown countdown;
    countdown.setPlaces(run.places.get());
    countdown.setUntil(view.until);
    countdown.setAfter(view.after);
    countdown.componentComplete();
    check(countdown.text() == VelkCountdown::textAt(view.until, view.after, now),
          "a countdown shows its text");
    run.device.clock->advance(std::chrono::seconds(30));
}

void checkViews(FuzzRun &run, const VelkPlacesModel &model) {
    const QSet<QString> closed = run.places->closed();
    QList<Json> open;
    for (const Json &item : run.places->items()) {
        if (!closed.contains(VelkPlaces::idOf(item)))
            open << item;
    }
    const std::pair<const QList<VelkPlaceView> *, const char *> places[] = {
        {&model.topViews(), "top"}, {&model.bottomViews(), "bottom"}, {&model.popupViews(), "popup"}};
    for (const auto &[views, pos] : places) {
        qsizetype next = 0;
        for (const VelkPlaceView &view : *views) {
            check(view.pos == QLatin1String(pos), "an item shows in its own place");
            check(!closed.contains(view.id), "a closed item is not shown");
            while (next < open.size() && VelkPlaces::idOf(open[next]) != view.id)
                ++next;
            check(next < open.size(), "the items of a place keep their order");
            ++next;
            if (view.hasBackground) {
                checkColour(view.bg1);
                checkColour(view.bg2);
                checkColour(view.foreground);
            }
            view.toVariant();
            checkLinks(run, view);
            if (view.kind == VelkPlaceView::Kind::Countdown)
                checkCountdown(run, view);
        }
    }
    model.top();
    model.bottom();
    model.popup();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    const FuzzParts parts(fuzzInput(data, size));
    const FuzzAnswer reply = fuzzReply(parts[0]);
    run.linkNetwork.answer(QStringLiteral("/api/v1/apps/placements"), reply);
    if (!parts[1].isEmpty())
        run.device.prefs->values.insert(kSaved, QString::fromUtf8(parts[1]));
    if (parts.size() > 2) {
        for (const QByteArray &id : parts[2].split('\n'))
            run.device.prefs->values.insert(kClosed + QString::fromUtf8(id), run.places->today());
    }
    const QVariant savedBefore = run.device.prefs->values.value(kSaved);

    VelkPlacesModel model;
    model.setPlaces(run.places.get());
    run.places->start();
    settle();
    check(run.linkNetwork.asked.size() == 1, "the placements are fetched once at the start");

    if (const std::optional<Json> items = goodReply(reply)) {
        check(run.places->items() == objectsOf(*items), "a good reply's items are shown");
        check(run.device.prefs->values.value(kSaved).toString() == fromStd(items->dump()),
              "a good reply's items are kept on the device");
    } else {
        check(run.device.prefs->values.value(kSaved) == savedBefore, "a reply that is not good is not kept");
        const QByteArray copy = savedBefore.toString().toUtf8();
        check(run.places->items() == objectsOf(Json::parse(copy.begin(), copy.end(), nullptr, false)),
              "without a good reply the device copy is shown");
    }
    checkViews(run, model);

    // Closing each shown item hides it at once and keeps the day.
    QStringList shown;
    for (const auto *views : {&model.topViews(), &model.bottomViews(), &model.popupViews()})
        for (const VelkPlaceView &view : *views)
            shown << view.id;
    for (const QString &id : shown) {
        run.places->close(id);
        check(run.device.prefs->values.value(kClosed + id).toString() == run.places->today(),
              "a closed item's day is kept");
        for (const auto *views : {&model.topViews(), &model.bottomViews(), &model.popupViews()})
            for (const VelkPlaceView &view : *views)
                check(view.id != id, "a closed item is hidden at once");
    }
    checkViews(run, model);
    return 0;
}
