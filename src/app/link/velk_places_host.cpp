#include "velk_places_host.h"

#include "platform/clock.h"
#include "platform/outside_links.h"
#include "velk_places.h"

#include <chrono>

namespace {

// A member's text form without the white space around it; "" when absent (`s`).
QString s(const Json &record, const char *name) {
    return ::text(record, name).trimmed();
}

// The comparison is exact, so a missing, unknown or differently cased type becomes Plain and the
// item still shows its title and text. "slider" is laid out as cards.
VelkPlaceView::Kind kindOf(const QString &type) {
    using Kind = VelkPlaceView::Kind;
    if (type == QLatin1String("image"))
        return Kind::Image;
    if (type == QLatin1String("video"))
        return Kind::Video;
    if (type == QLatin1String("countdown"))
        return Kind::Countdown;
    if (type == QLatin1String("buttons"))
        return Kind::Buttons;
    if (type == QLatin1String("cards") || type == QLatin1String("slider"))
        return Kind::Cards;
    if (type == QLatin1String("quote"))
        return Kind::Quote;
    return Kind::Plain;
}

QVariantList variants(const auto &list) {
    QVariantList out;
    out.reserve(list.size());
    for (const auto &element : list)
        out << element.toVariant();
    return out;
}

} // namespace

QVariantMap VelkPlaceButton::toVariant() const {
    return {{QStringLiteral("label"), label},
            {QStringLiteral("url"), url},
            {QStringLiteral("primary"), primary},
            {QStringLiteral("enabled"), enabled()}};
}

QVariantMap VelkPlaceCard::toVariant() const {
    return {{QStringLiteral("url"), url},
            {QStringLiteral("picture"), picture},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("text"), text},
            {QStringLiteral("hasPicture"), !picture.isEmpty()},
            {QStringLiteral("opens"), !url.isEmpty()}};
}

// The reverse of kindOf, except that a "slider" item comes back as "cards". Plain leaves the
// switch for the shared last return.
QString VelkPlaceView::kindName(Kind kind) {
    switch (kind) {
    case Kind::Image:
        return QStringLiteral("image");
    case Kind::Video:
        return QStringLiteral("video");
    case Kind::Countdown:
        return QStringLiteral("countdown");
    case Kind::Buttons:
        return QStringLiteral("buttons");
    case Kind::Cards:
        return QStringLiteral("cards");
    case Kind::Quote:
        return QStringLiteral("quote");
    case Kind::Plain:
        break;
    }
    return QStringLiteral("plain");
}

VelkPlaceView VelkPlaceView::of(const Json &item) {
    VelkPlaceView view;
    view.id = VelkPlaces::idOf(item);
    view.key = QStringLiteral("velk-place-") + view.id;
    view.closeKey = QStringLiteral("velk-place-close-") + view.id;
    view.pos = s(item, "pos");
    view.kind = kindOf(s(item, "type"));

    if (const std::optional<QColor> bg1 = VelkPlaces::_hex(member(item, "bg1"))) {
        view.hasBackground = true;
        view.bg1 = *bg1;
        view.bg2 = VelkPlaces::_hex(member(item, "bg2")).value_or(*bg1);
        view.themeForeground = false;
        view.foreground = VelkPlaces::_hex(member(item, "color")).value_or(QColor(Qt::white));
    }

    const QString title = s(item, "title");
    const QString label = s(item, "label");
    switch (view.kind) {
    case Kind::Image:
        view.picture = pictureAddress(s(item, "src")); // from the web only, else no picture
        view.pictureLink = s(item, "link");
        view.pictureAlt = s(item, "alt");
        view.caption = s(item, "caption");
        break;
    case Kind::Video:
        view.videoKey = QStringLiteral("velk-place-video-") + view.id;
        view.videoLabel = title.isEmpty() ? QStringLiteral("▶") : title;
        view.videoUrl = s(item, "url");
        break;
    case Kind::Countdown:
        view.title = title;
        view.until = s(item, "until");
        view.after = s(item, "after");
        break;
    case Kind::Buttons: {
        const Json *buttons = member(item, "items");
        for (const Json &button : VelkPlaces::_list(buttons ? *buttons : Json())) {
            VelkPlaceButton b{s(button, "label"), s(button, "url"),
                              s(button, "kind") != QLatin1String("ghost")};
            if (!b.label.isEmpty())
                view.buttons << b;
        }
        break;
    }
    case Kind::Cards: {
        view.title = title;
        const Json *cards = member(item, "items");
        for (const Json &card : VelkPlaces::_list(cards ? *cards : Json()))
            view.cards << VelkPlaceCard{::text(card, "url").trimmed(), pictureAddress(::text(card, "img")),
                                        ::text(card, "icon"), ::text(card, "title"), ::text(card, "text")};
        break;
    }
    case Kind::Quote:
        view.quote = QStringLiteral("“") + s(item, "text") + QStringLiteral("”");
        if (const QString by = s(item, "by"); !by.isEmpty())
            view.quoteBy = QStringLiteral("— ") + by;
        break;
    case Kind::Plain:
        view.title = title;
        view.text = s(item, "text");
        break;
    }
    view.showTitle = !view.title.isEmpty();
    view.showText = !view.text.isEmpty();
    if ((view.kind == Kind::Plain || view.kind == Kind::Countdown) && !label.isEmpty())
        view.button = VelkPlaceButton{label, s(item, "url"), true};
    const QString videoTitle = view.kind == Kind::Video ? title : QString(); // not the bare "▶"
    const QString firstButton = view.buttons.isEmpty() ? QString() : view.buttons.first().label;
    const QString firstCard = view.cards.isEmpty() ? QString() : view.cards.first().title.trimmed();
    for (const QString &shown : {view.title, view.text, view.pictureAlt, view.caption, videoTitle, view.quote,
                                 firstButton, firstCard}) {
        if (!shown.isEmpty()) {
            view.spoken = shown;
            break;
        }
    }
    return view;
}

QVariantMap VelkPlaceView::toVariant() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("key"), key},
        {QStringLiteral("closeKey"), closeKey},
        {QStringLiteral("kind"), kindName(kind)},
        {QStringLiteral("hasBackground"), hasBackground},
        {QStringLiteral("bg1"), bg1},
        {QStringLiteral("bg2"), bg2},
        {QStringLiteral("themeForeground"), themeForeground},
        {QStringLiteral("foreground"), foreground},
        {QStringLiteral("title"), title},
        {QStringLiteral("showTitle"), showTitle},
        {QStringLiteral("text"), text},
        {QStringLiteral("showText"), showText},
        {QStringLiteral("hasButton"), button.has_value()},
        {QStringLiteral("button"), button ? button->toVariant() : QVariantMap()},
        {QStringLiteral("picture"), picture},
        {QStringLiteral("pictureLink"), pictureLink},
        {QStringLiteral("pictureAlt"), pictureAlt},
        {QStringLiteral("caption"), caption},
        {QStringLiteral("videoKey"), videoKey},
        {QStringLiteral("videoLabel"), videoLabel},
        {QStringLiteral("videoUrl"), videoUrl},
        {QStringLiteral("until"), until},
        {QStringLiteral("after"), after},
        {QStringLiteral("buttons"), variants(buttons)},
        {QStringLiteral("cards"), variants(cards)},
        {QStringLiteral("quote"), quote},
        {QStringLiteral("quoteBy"), quoteBy},
        {QStringLiteral("spoken"), spoken},
    };
}

VelkPlacesModel::VelkPlacesModel(QObject *parent) : QObject(parent) {}

void VelkPlacesModel::setPlaces(VelkPlaces *places) {
    if (m_places == places)
        return;
    // The former store must be let go first, or its signals would go on rebuilding this model.
    if (m_places)
        disconnect(m_places, nullptr, this, nullptr);
    m_places = places;
    if (m_places) {
        connect(m_places, &VelkPlaces::itemsChanged, this, &VelkPlacesModel::rebuild);
        connect(m_places, &VelkPlaces::closedChanged, this, &VelkPlacesModel::rebuild);
    }
    Q_EMIT placesChanged();
    rebuild();
}

// Closed items are skipped before they are converted, and the rest keep the store's order within
// each place. The place must match exactly: "Top" lands in no list. changed() is raised even when
// the lists come out the same.
void VelkPlacesModel::rebuild() {
    m_top.clear();
    m_bottom.clear();
    m_popups.clear();
    if (m_places) {
        for (const Json &item : m_places->items()) {
            if (m_places->closed().contains(VelkPlaces::idOf(item)))
                continue;
            VelkPlaceView view = VelkPlaceView::of(item);
            if (view.pos == QLatin1String("top"))
                m_top << std::move(view);
            else if (view.pos == QLatin1String("bottom"))
                m_bottom << std::move(view);
            else if (view.pos == QLatin1String("popup"))
                m_popups << std::move(view);
        }
    }
    Q_EMIT changed();
}

QVariantList VelkPlacesModel::top() const {
    return variants(m_top);
}
QVariantList VelkPlacesModel::bottom() const {
    return variants(m_bottom);
}
QVariantMap VelkPlacesModel::popup() const {
    return m_popups.isEmpty() ? QVariantMap() : m_popups.first().toVariant();
}

VelkCountdown::VelkCountdown(QObject *parent) : QObject(parent) {}
// Defined here because the header only declares RepeatingTimer, and the unique_ptr needs the full
// type to delete it.
VelkCountdown::~VelkCountdown() = default;

std::optional<QDateTime> VelkCountdown::targetOf(const QString &until) {
    // The service writes the date and the minutes of an Indian time; a space may stand for "T".
    QString written = until;
    // Index 10 is the separator after a ten-character date; the size test keeps the access within
    // the text.
    if (written.size() > 10 && written.at(10) == QLatin1Char(' '))
        written[10] = QLatin1Char('T');
    // The Indian reading has to come first, because the second one would accept a text without an
    // offset as the device's local time. "2025-03-07 18:30" becomes "2025-03-07T18:30:00+05:30",
    // which is 13:00 UTC.
    QDateTime target = QDateTime::fromString(written + QStringLiteral(":00+05:30"), Qt::ISODate);
    if (!target.isValid())
        target = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!target.isValid())
        return std::nullopt;
    return target;
}

QString VelkCountdown::textAt(const QString &until, const QString &after, const QDateTime &now) {
    const std::optional<QDateTime> target = targetOf(until);
    if (!target)
        return after;
    // Compares moments, so the two times may carry different offsets. Exactly zero still counts as
    // ahead and gives "0h 0m"; only a negative rest gives `after`.
    const qint64 remaining = now.msecsTo(*target);
    if (remaining < 0)
        return after;
    using namespace std::chrono;
    const milliseconds left(remaining);
    // The casts cut off fractions: 93,900,000 ms are 26 whole hours and 1565 whole minutes, so 26
    // / 24 = 1 day, 26 % 24 = 2 hours and 1565 % 60 = 5 minutes, "1d 2h 5m".
    const auto days = duration_cast<hours>(left).count() / 24;
    const auto hoursLeft = duration_cast<hours>(left).count() % 24;
    const auto minutesLeft = duration_cast<minutes>(left).count() % 60;
    QString text;
    if (days >= 1)
        text += QString::number(days) + QStringLiteral("d ");
    text += QString::number(hoursLeft) + QStringLiteral("h ") + QString::number(minutesLeft) +
            QStringLiteral("m");
    return text;
}

void VelkCountdown::setPlaces(VelkPlaces *places) {
    if (m_places == places)
        return;
    m_places = places;
    Q_EMIT changed();
    // The timer belongs to the former store's clock, so a new store needs a new timer and not just
    // a new text.
    follow();
}

void VelkCountdown::setUntil(const QString &until) {
    if (m_until == until)
        return;
    m_until = until;
    Q_EMIT changed();
    update();
}

void VelkCountdown::setAfter(const QString &after) {
    if (m_after == after)
        return;
    m_after = after;
    Q_EMIT changed();
    update();
}

// QML calls this after the initial properties are set. Until then update() does nothing, so the
// order in which they are assigned cannot produce a half-set text.
void VelkCountdown::componentComplete() {
    m_complete = true;
    follow();
}

// Drops the old timer before anything else, so that without a store nothing keeps ticking. The
// direct update() saves the text from waiting for a tick.
void VelkCountdown::follow() {
    m_timer.reset();
    if (m_complete && m_places)
        m_timer = m_places->clock().repeat(std::chrono::seconds(30), [this] { update(); });
    update();
}

void VelkCountdown::update() {
    if (!m_complete || !m_places)
        return;
    const QString text = textAt(m_until, m_after, m_places->clock().nowUtc());
    // Ticks come every 30 seconds but the text counts in minutes, so many ticks change nothing and
    // must not wake the bindings.
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}
