#include "places_scenarios.h"

#include "core/json.h"
#include "link/velk_zoom.h"
#include "main.h"
#include "scenarios.h"
#include "support/fake_platform.h"

#include <map>
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>

namespace {

// The words of the placements in one language; English stands for the languages not written
// out here. Pictures come from the scene's own service ("@origin@").
struct Words {
    // The rows in words() fill these fields by position, and all have the same type, so two
    // swapped texts still compile and simply appear in the wrong item. A new field needs a text at
    // the same place in every row: one left out at the end becomes a null pointer, which text()
    // must not receive.
    const char *rain, *rainText, *safety, *bonus, *bonusOver, *bonusHow, *help, *call, *write, *rideSafe,
        *helmetOn, *helmet, *helmetText, *fresh, *returns, *cash, *cashText, *quote, *watch;
};

// Built on the first call and kept for the rest of the run, so references and iterators into it
// stay valid. The "en" row must stay, because seeding fetches it with at(), which throws when the
// key is absent.
const std::map<QString, Words> &words() {
    static const std::map<QString, Words> all = {
        {QStringLiteral("en"),
         {"Rain expected this evening",
          "Ride slow and keep parcels dry — rain covers are at the store counter.", "Safety tips",
          "Weekend bonus ends in", "The weekend bonus has ended.", "How the bonus works", "Help centre",
          "Call the store", "Write to us", "Ride safe", "Helmet on, every ride.", "Helmet check",
          "Show your helmet at the counter this week and get a free rain cover.", "New this week",
          "Return pickups", "Cash hand-back", "Hand cash back with your code.",
          "Every parcel makes someone’s day a little easier.", "Watch: proof at the door in one minute"}},
        {QStringLiteral("ta"),
         {"இன்று மாலை மழை எதிர்பார்க்கப்படுகிறது",
          "மெதுவாகச் செல்லுங்கள், பார்சல்களை நனையாமல் வையுங்கள் — மழை உறைகள் கடை கவுண்டரில் உள்ளன.",
          "பாதுகாப்புக் குறிப்புகள்", "வார இறுதி போனஸ் முடிய", "வார இறுதி போனஸ் முடிந்தது.",
          "போனஸ் எப்படிச் செயல்படுகிறது", "உதவி மையம்", "கடையை அழைக்கவும்", "எங்களுக்கு எழுதுங்கள்",
          "பாதுகாப்பாகச் செல்லுங்கள்", "ஒவ்வொரு பயணத்திலும் ஹெல்மெட் அணியுங்கள்.", "ஹெல்மெட் சோதனை",
          "இந்த வாரம் கவுண்டரில் உங்கள் ஹெல்மெட்டைக் காட்டி இலவச மழை உறை பெறுங்கள்.", "இந்த வாரப் புதியவை",
          "திரும்பப் பெறுதல்", "பணம் ஒப்படைப்பு", "உங்கள் குறியீட்டுடன் பணத்தை ஒப்படையுங்கள்.",
          "ஒவ்வொரு பார்சலும் ஒருவரின் நாளைச் சற்று எளிதாக்குகிறது.", "பாருங்கள்: ஒரே நிமிடத்தில் வாசலில் சான்று"}},
        {QStringLiteral("ml"),
         {"ഇന്ന് വൈകുന്നേരം മഴയ്ക്ക് സാധ്യത", "പതുക്കെ ഓടിക്കുക, പാഴ്സലുകൾ നനയാതെ സൂക്ഷിക്കുക — മഴക്കവറുകൾ കടയിലെ കൗണ്ടറിലുണ്ട്.",
          "സുരക്ഷാ നിർദ്ദേശങ്ങൾ", "വാരാന്ത്യ ബോണസ് തീരാൻ", "വാരാന്ത്യ ബോണസ് അവസാനിച്ചു.", "ബോണസ് എങ്ങനെ പ്രവർത്തിക്കുന്നു",
          "സഹായ കേന്ദ്രം", "കടയിലേക്ക് വിളിക്കുക", "ഞങ്ങൾക്ക് എഴുതുക", "സുരക്ഷിതമായി ഓടിക്കുക",
          "ഓരോ യാത്രയിലും ഹെൽമെറ്റ് ധരിക്കുക.", "ഹെൽമെറ്റ് പരിശോധന", "ഈ ആഴ്ച കൗണ്ടറിൽ ഹെൽമെറ്റ് കാണിച്ച് സൗജന്യ മഴക്കവർ നേടൂ.",
          "ഈ ആഴ്ചയിലെ പുതിയവ", "തിരികെ ശേഖരണം", "പണം തിരികെ ഏൽപ്പിക്കൽ", "നിങ്ങളുടെ കോഡ് കാണിച്ച് പണം ഏൽപ്പിക്കുക.",
          "ഓരോ പാഴ്സലും ആരുടെയെങ്കിലും ദിവസം അൽപം എളുപ്പമാക്കുന്നു.", "കാണുക: ഒരു മിനിറ്റിൽ വാതിൽക്കലെ തെളിവ്"}},
    };
    return all;
}

// Copies the characters into a JSON string, so the item doesn't depend on the pointer afterwards.
// The pointer must not be null, as std::string cannot be built from one.
Json text(const char *words) {
    return Json(std::string(words));
}

// One item of each kind, in the words of one language.
std::map<QString, Json> itemsIn(const Words &w) {
    // The keys are the kinds that layouts() names, not the "type" inside the item: "plain" is a
    // second item of type "text", with its own id and colours. A kind used in a layout must have
    // an entry here, or at() throws during seeding.
    return {
        {QStringLiteral("text"),
         {{"id", "rain"},
          {"type", "text"},
          {"bg1", "#0E7490"},
          {"bg2", "#155E75"},
          {"title", text(w.rain)},
          {"text", text(w.rainText)},
          {"label", text(w.safety)},
          {"url", "https://kalivo.example/help/"}}},
        {QStringLiteral("countdown"),
         {{"id", "bonus"},
          {"type", "countdown"},
          {"bg1", "#3F6212"},
          {"bg2", "#1A2E05"},
          {"title", text(w.bonus)},
          {"until", "2026-12-18T16:35"},
          {"after", text(w.bonusOver)},
          {"label", text(w.bonusHow)},
          {"url", "https://kalivo.example/help/"}}},
        {QStringLiteral("buttons"),
         {{"id", "links"},
          {"type", "buttons"},
          {"items",
           {{{"label", text(w.help)}, {"url", "https://kalivo.example/help/"}},
            {{"label", text(w.call)}, {"url", "tel:+918041234567"}, {"kind", "ghost"}},
            {{"label", text(w.write)}, {"url", "mailto:partners@kalivo.example"}, {"kind", "ghost"}}}}}},
        {QStringLiteral("image"),
         {{"id", "helmet-banner"},
          {"type", "image"},
          {"src", "@origin@/static/img/banner.png"},
          {"link", "https://kalivo.example/help/"},
          {"alt", text(w.rideSafe)},
          {"caption", text(w.helmetOn)}}},
        {QStringLiteral("video"),
         {{"id", "proof-video"},
          {"type", "video"},
          {"bg1", "#1E1B4B"},
          {"bg2", "#312E81"},
          {"title", text(w.watch)},
          {"url", "https://kalivo.example/help/"}}},
        {QStringLiteral("cards"),
         {{"id", "new"},
          {"type", "cards"},
          {"title", text(w.fresh)},
          {"items",
           {{{"img", "@origin@/static/img/card-1.png"},
             {"title", text(w.returns)},
             {"url", "https://kalivo.example/help/"}},
            {{"icon", "💵"}, {"title", text(w.cash)}, {"text", text(w.cashText)}}}}}},
        {QStringLiteral("quote"),
         {{"id", "words"}, {"type", "quote"}, {"text", text(w.quote)}, {"by", "Green Leaf Mart"}}},
        {QStringLiteral("plain"),
         {{"id", "helmet"},
          {"type", "text"},
          {"bg1", "#7C2D12"},
          {"bg2", "#431407"},
          {"title", text(w.helmet)},
          {"text", text(w.helmetText)},
          {"label", text(w.call)},
          {"url", "tel:+918041234567"}}},
    };
}

// The item is taken by value, so the position goes into a copy and one kind can serve different
// places: "image" is at the bottom in "places" and a pop-up in "places-popup-image".
Json placed(Json item, const char *pos) {
    item["pos"] = pos;
    return item;
}

// What each scenario shows: the kinds in the top strip, the bottom strip and the pop-up.
struct Layout {
    // The order within a list is the order in the stored array, and an empty list puts nothing in
    // that place.
    QStringList top, bottom, popup;
};

const std::map<QString, Layout> &layouts() {
    static const std::map<QString, Layout> all = {
        {QStringLiteral("places"),
         {{QStringLiteral("text"), QStringLiteral("countdown")},
          {QStringLiteral("buttons"), QStringLiteral("image")},
          {}}},
        // Every kind at once, as the stand-in's operator can publish them: the strips share
        // 30 % of the window and scroll.
        {QStringLiteral("places-every-kind"),
         {{QStringLiteral("text"), QStringLiteral("countdown"), QStringLiteral("quote")},
          {QStringLiteral("buttons"), QStringLiteral("image"), QStringLiteral("video"),
           QStringLiteral("cards")},
          {}}},
        {QStringLiteral("places-popup-text"), {{}, {}, {QStringLiteral("plain")}}},
        {QStringLiteral("places-popup-image"), {{}, {}, {QStringLiteral("image")}}},
        {QStringLiteral("places-popup-cards"), {{}, {}, {QStringLiteral("cards")}}},
        {QStringLiteral("places-popup-countdown"), {{}, {}, {QStringLiteral("countdown")}}},
        {QStringLiteral("places-popup-buttons"), {{}, {}, {QStringLiteral("buttons")}}},
        {QStringLiteral("places-popup-quote"), {{}, {}, {QStringLiteral("quote")}}},
        {QStringLiteral("places-popup-video"), {{}, {}, {QStringLiteral("video")}}},
        {QStringLiteral("zoomed"), {{QStringLiteral("text")}, {}, {}}},
    };
    return all;
}

QByteArray picture(int width, int height, QColor from, QColor to) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // A new QImage holds undefined pixels, so this fill has to cover the whole rectangle before
    // anything else is drawn.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 6));
    // Centre and radius follow the picture's size: 600 by 150 gives a circle of radius 45 around
    // (468, 75).
    painter.drawEllipse(QPointF(width * 0.78, height * 0.5), height * 0.3, height * 0.3);
    // Painting has to finish before the image is saved, since the painter is still active on it
    // until then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Names come out in the map's sorted order, not in the order the rows are written.
QStringList placesScenarioNames() {
    QStringList names;
    for (const auto &[name, layout] : layouts())
        names << name;
    return names;
}

// An unknown name returns false before the device is touched. The base "jobs" scenario is seeded
// first, so the placements are added on top of what it sets up.
bool seedPlacesScenario(const QString &name, FakePlatform &device) {
    const auto layout = layouts().find(name);
    if (layout == layouts().end())
        return false;
    // A working partner's jobs tab without signal, with the placements of the last good reply.
    seedScenario(QStringLiteral("jobs"), device);
    // Each language gets its own stored value, so the scenario can be shown in whichever is
    // selected. Three have their own words; the other fourteen get the English ones under their
    // own key.
    QStringList languages = {QStringLiteral("en"),  QStringLiteral("hi"), QStringLiteral("mr"),
                             QStringLiteral("bn"),  QStringLiteral("te"), QStringLiteral("ta"),
                             QStringLiteral("gu"),  QStringLiteral("kn"), QStringLiteral("ml"),
                             QStringLiteral("pa"),  QStringLiteral("or"), QStringLiteral("as"),
                             QStringLiteral("ne"),  QStringLiteral("sa"), QStringLiteral("mai"),
                             QStringLiteral("kok"), QStringLiteral("doi")};
    for (const QString &lang : languages) {
        const auto own = words().find(lang);
        const auto items = itemsIn(own == words().end() ? words().at(QStringLiteral("en")) : own->second);
        Json list = Json::array();
        for (const QString &kind : layout->second.top)
            list.push_back(placed(items.at(kind), "top"));
        for (const QString &kind : layout->second.bottom)
            list.push_back(placed(items.at(kind), "bottom"));
        for (const QString &kind : layout->second.popup)
            list.push_back(placed(items.at(kind), "popup"));
        // For "places" the Tamil list goes under "velk.places.ta" with four items: text and
        // countdown at the top, then buttons and image at the bottom. "@origin@" is stored as it
        // stands.
        device.prefs->values.insert(QStringLiteral("velk.places.") + lang, fromStd(list.dump()));
    }
    return true;
}

// The paths must match what follows "@origin@" in itemsIn(). Both pictures are returned for every
// known scenario, even one that shows neither; an unknown name gives an empty list.
QList<std::pair<QString, QByteArray>> placesScenarioPictures(const QString &name) {
    if (layouts().find(name) == layouts().end())
        return {};
    return {
        {QStringLiteral("/static/img/banner.png"), picture(600, 150, QColor(0x22d3ee), QColor(0xa3e635))},
        {QStringLiteral("/static/img/card-1.png"), picture(190, 120, QColor(0xffb23f), QColor(0xff4d6d))}};
}

// Does nothing for names other than "zoomed". The zoom object is found by its object name, and if
// there is none the page silently stays at its normal size.
void openPlacesScenarioViews(const QString &name, AppRuntime &run) {
    if (name != QLatin1String("zoomed"))
        return;
    // The page magnified to 150 % around its top left, as a pinch there would leave it.
    if (auto *zoom = run.rootItem->findChild<VelkZoomState *>(QStringLiteral("velk-zoom-state")))
        zoom->zoomBy(1.5, QPointF(0, 0));
}
