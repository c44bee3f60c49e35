// Placements: start-up from the device copy, the fetch and what a reply must be to be taken,
// closing for the rest of the Indian day, the links that may be opened, and what each item
// shows (colours, blocks, countdown).
#include "link/velk_http.h"
#include "link/velk_places.h"
#include "link/velk_places_host.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/json_compare.h"
#include "support/scripted_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/api/v1/apps/placements"_s;

// The placements of one run on a fake device, against a scripted service.
struct PlacesRig {
    // Members are initialised in the order they are declared below, not in the order written here:
    // the client comes before the http that uses it, and http before places. The device and the
    // server are taken by reference and have to outlive the rig. The 300 ms is the time a reply
    // may take, short enough for the late-reply row to run out.
    explicit PlacesRig(FakePlatform &device, ScriptedServer &server)
        : http(client, server.origin(), *device.clock),
          places(http, *device.prefs, *device.clock, *device.urls, 300ms) {
        model.setPlaces(&places);
    }
    QNetworkAccessManager client;
    VelkHttp http;
    VelkPlaces places;
    // Declared last and so destroyed first, while the places it was given a pointer to still
    // exist.
    VelkPlacesModel model;
};

// Reduces views to their keys, so one comparison covers which items show and in what order.
QStringList keysOf(const QList<VelkPlaceView> &views) {
    QStringList keys;
    for (const VelkPlaceView &view : views)
        keys << view.key;
    return keys;
}

VelkPlaceView viewOf(const char *json) {
    return VelkPlaceView::of(Json::parse(json));
}

} // namespace

class TestVelkPlaces : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    // Holds the preferences, the clock and the record of opened links. A restart leaves it alone,
    // which is how a saved copy or a closing day reaches the next run.
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<PlacesRig> m_rig;

    // A new run on the same device.
    PlacesRig &restart() {
        // The new rig is built before the old one is destroyed, so both exist for a moment on the
        // same device. References taken from places() or model() before this call are no longer
        // valid after it.
        m_rig = std::make_unique<PlacesRig>(*m_device, *m_server);
        return *m_rig;
    }
    VelkPlaces &places() { return m_rig->places; }
    VelkPlacesModel &model() { return m_rig->model; }
    // The copies are kept per language, "velk.places.ta" for Tamil. Without a copy this gives an
    // invalid value, which reads as an empty text.
    QVariant stored(const QString &lang) const {
        return m_device->prefs->values.value(u"velk.places."_s + lang);
    }

    // The items go into the reply as they are, so they must be a complete JSON array, brackets
    // included.
    void answer(const QByteArray &items) {
        m_server->on("GET", kPath, ScriptedReply::json(200, "{\"ok\":true,\"items\":" + items + "}"));
    }
    // Starts the run and waits until its one fetch has been answered.
    void startAndFetch() {
        // Counting from here lets the helper work after earlier requests as well. The wait for the
        // request shows only that it arrived at the server; the 50 ms after it give the reply time
        // to be taken in, and callers that depend on the result still poll for it.
        const int before = m_server->count();
        places().start();
        QVERIFY(m_server->waitForRequests(before + 1));
        QTest::qWait(50);
    }

private Q_SLOTS:
    // restart() comes last because the rig needs both the server and the device. Requests that no
    // test scripted are answered with 404, which is not a good reply and so leaves the placements
    // alone.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        QVERIFY(m_server->isListening());
        m_server->setFallback(ScriptedReply::empty(404));
        m_device = std::make_unique<FakePlatform>();
        restart();
    }
    void cleanup() {
        // The rig goes first, since it was built on references to the other two.
        m_rig.reset();
        m_device.reset();
        m_server.reset();
    }

    // Both a Tamil and an English copy are stored, and app_lang decides between them. The service
    // stalls, so what shows can only come from the device; the 7 and the "x" in the copy are
    // passed over.
    void startShowsTheSavedLanguagesCopyThenFetchesOnce() {
        m_device->prefs->values.insert(u"app_lang"_s, u"ta"_s);
        m_device->prefs->values.insert(u"velk.places.ta"_s, u"[{\"id\":\"a\",\"pos\":\"top\"},7,\"x\"]"_s);
        m_device->prefs->values.insert(u"velk.places.en"_s, u"[{\"id\":\"en-only\",\"pos\":\"top\"}]"_s);
        m_server->on("GET", kPath, ScriptedReply::stall());
        places().start();
        // The copy shows at once; only its objects count.
        QCOMPARE(keysOf(model().topViews()), QStringList{u"velk-place-a"_s});
        QVERIFY(m_server->waitForRequests(1));
        places().start(); // once per run
        // A second request would arrive within this time; that none was made cannot be waited for
        // directly.
        QTest::qWait(100);
        QCOMPARE(m_server->count(), 1);
        const ScriptedRequest asked = m_server->last();
        QCOMPARE(asked.query.queryItemValue(u"app"_s), u"delivery"_s);
        QCOMPARE(asked.query.queryItemValue(u"lang"_s), u"ta"_s);
        // Placements are asked for without naming a partner, so they do not depend on a sign-in.
        QVERIFY(!asked.hasHeader("authorization"));
        m_server->stopStalling();
    }

    // Covers the choice of language when app_lang is absent from the store.
    void withoutASavedLanguageEnglishIsAsked() {
        answer("[]");
        startAndFetch();
        QCOMPARE(m_server->last().query.queryItemValue(u"lang"_s), u"en"_s);
    }

    void aGoodReplyIsShownAndKeptAsReceived() {
        m_device->prefs->values.insert(u"app_lang"_s, u"hi"_s);
        // The text in the middle is not an item and does not show, yet the comparison with the
        // stored copy below includes it: the reply is filtered when it is shown, not when it is
        // saved.
        const QByteArray items = "[{\"id\":\"b\",\"pos\":\"bottom\",\"title\":\"नमस्ते\"},\"skipped\",{\"id\":"
                                 "\"p\",\"pos\":\"popup\"}]";
        answer(items);
        // Attached before the start so that no signal is missed. The number of signals is left
        // open; what counts is that the model announces the change.
        QSignalSpy changed(&model(), &VelkPlacesModel::changed);
        startAndFetch();
        QTRY_COMPARE(keysOf(model().bottomViews()), QStringList{u"velk-place-b"_s});
        QCOMPARE(keysOf(model().popupViews()), QStringList{u"velk-place-p"_s});
        QCOMPARE(model().bottomViews().first().title, u"नमस्ते"_s);
        QVERIFY(changed.count() >= 1);
        QCOMPARE_JSON(Json::parse(stored(u"hi"_s).toString().toStdString()),
                      Json::parse(items.toStdString()));
    }

    // Anything but a 200 with `ok` exactly true leaves what shows and the device copy alone.
    void aReplyThatIsNotGoodChangesNothing_data() {
        QTest::addColumn<ScriptedReply>("reply");
        const QByteArray good = "{\"ok\":true,\"items\":[{\"id\":\"new\",\"pos\":\"top\"}]}";
        QTest::newRow("ok false") << ScriptedReply::json(
            200, "{\"ok\":false,\"items\":[{\"id\":\"new\",\"pos\":\"top\"}]}");
        QTest::newRow("ok as text") << ScriptedReply::json(
            200, "{\"ok\":\"true\",\"items\":[{\"id\":\"new\",\"pos\":\"top\"}]}");
        QTest::newRow("ok missing") << ScriptedReply::json(200,
                                                           "{\"items\":[{\"id\":\"new\",\"pos\":\"top\"}]}");
        QTest::newRow("status 500") << ScriptedReply::json(500, good);
        QTest::newRow("status 203") << ScriptedReply::json(203, good);
        QTest::newRow("not JSON") << ScriptedReply::text(200, "<html>portal</html>", "text/html");
        QTest::newRow("a list") << ScriptedReply::json(200, "[{\"id\":\"new\",\"pos\":\"top\"}]");
        QTest::newRow("not UTF-8") << ScriptedReply::json(200, "{\"ok\":true,\"items\":[{\"id\":\"\xff\"}]}");
        QTest::newRow("no answer in time") << ScriptedReply::json(200, good).after(1500);
        QTest::newRow("cut short") << ScriptedReply::cutMidReply(200, good + QByteArray(2000, ' '));
        QTest::newRow("larger than any placements") << ScriptedReply::json(
            200, good.chopped(1) + ",\"pad\":\"" + QByteArray(VelkCeiling::placements, 'x') + "\"}");
    }
    void aReplyThatIsNotGoodChangesNothing() {
        QFETCH(ScriptedReply, reply);
        const QString saved = u"[{\"id\":\"old\",\"pos\":\"top\"}]"_s;
        m_device->prefs->values.insert(u"velk.places.en"_s, saved);
        m_server->on("GET", kPath, reply);
        places().start();
        await(places().refresh(u"en"_s));
        QCOMPARE(keysOf(model().topViews()), QStringList{u"velk-place-old"_s});
        QCOMPARE(stored(u"en"_s).toString(), saved);
    }

    // A reply with ok true but no items is a good one, so it clears what shows instead of being
    // ignored. The missing list is saved as the text "null", which replaces the old copy.
    void aGoodReplyWithoutItemsEmptiesThePlacements() {
        m_device->prefs->values.insert(u"velk.places.en"_s, u"[{\"id\":\"old\",\"pos\":\"top\"}]"_s);
        m_server->on("GET", kPath, ScriptedReply::json(200, "{\"ok\":true}"));
        startAndFetch();
        QTRY_VERIFY(!model().hasTop());
        QCOMPARE(stored(u"en"_s).toString(), u"null"_s);
    }

    void aBrokenStoreStillFetchesAndNeverFails() {
        // Set before the run starts, so start-up, the arrival of the reply and the closing all
        // meet the failing store.
        m_device->prefs->failing = true;
        answer("[{\"id\":\"t\",\"pos\":\"top\"}]");
        startAndFetch();
        QTRY_COMPARE(keysOf(model().topViews()), QStringList{u"velk-place-t"_s});
        places().close(u"t"_s); // hidden for this run even though the day cannot be kept
        QVERIFY(!model().hasTop());
    }

    // Closed at 23:59 in India: hidden at once and after a restart that same Indian day, shown
    // again from the next Indian day on, although the UTC date has not changed.
    void aClosedItemStaysAwayForTheRestOfTheIndianDay() {
        // India is five and a half hours ahead of UTC: 18:29 becomes 23:59 on the same date.
        m_device->clock->now = QDateTime(QDate(2026, 12, 16), QTime(18, 29), Qt::UTC); // 23:59 IST
        m_device->prefs->values.insert(u"velk.places.en"_s,
                                       u"[{\"id\":\"a\",\"pos\":\"top\"},{\"id\":\"b\",\"pos\":\"top\"}]"_s);
        m_server->on("GET", kPath, ScriptedReply::stall());
        places().start();
        QCOMPARE(places().today(), u"2026-12-16"_s);
        places().close(u"a"_s);
        QCOMPARE(keysOf(model().topViews()), QStringList{u"velk-place-b"_s});
        // Closing stores the Indian date under the item's id. An item stays hidden while that date
        // equals today(), so nothing has to be removed from the store for it to come back.
        QCOMPARE(m_device->prefs->values.value(u"velk.places.closed.a"_s).toString(), u"2026-12-16"_s);

        // 23:59:30 in India, still the day of closing. The new run knows of the closing from the
        // store alone.
        m_device->clock->now = m_device->clock->now.addSecs(30);
        restart().places.start();
        QCOMPARE(keysOf(model().topViews()), QStringList{u"velk-place-b"_s});

        // Two minutes after the first time, 18:31 UTC is already 00:01 on the 17th in India, so
        // the stored 2026-12-16 no longer matches.
        m_device->clock->now = QDateTime(QDate(2026, 12, 16), QTime(18, 31), Qt::UTC); // 00:01 IST
        restart().places.start();
        QCOMPARE(places().today(), u"2026-12-17"_s);
        QCOMPARE(keysOf(model().topViews()), (QStringList{u"velk-place-a"_s, u"velk-place-b"_s}));
        m_server->stopStalling();
    }

    // An id with white space around it, a number, or none at all: the close button hides
    // exactly what it closes, also after a restart.
    void theCloseButtonHidesWhatItCloses_data() {
        // closedAs is the id in the form the view carries it: "  x1 " becomes "x1", the number 42
        // becomes "42", and a missing or null id becomes empty.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("closedAs");
        QTest::newRow("spaces around") << u"{\"id\":\"  x1 \",\"pos\":\"top\"}"_s << u"x1"_s;
        QTest::newRow("a number") << u"{\"id\":42,\"pos\":\"top\"}"_s << u"42"_s;
        QTest::newRow("no id") << u"{\"pos\":\"top\",\"title\":\"T\"}"_s << QString();
        QTest::newRow("null id") << u"{\"id\":null,\"pos\":\"top\"}"_s << QString();
    }
    void theCloseButtonHidesWhatItCloses() {
        QFETCH(QString, item);
        QFETCH(QString, closedAs);
        // The item under test stands first, which is how it is found below. The other one has to
        // survive the closing, so hiding too much fails just as hiding nothing does.
        m_device->prefs->values.insert(u"velk.places.en"_s,
                                       QString(u"["_s + item + u",{\"id\":\"other\",\"pos\":\"top\"}]"_s));
        m_server->on("GET", kPath, ScriptedReply::stall());
        places().start();
        // Kept as a copy, because closing the item changes the list it was taken from.
        const VelkPlaceView shown = model().topViews().first();
        QCOMPARE(shown.id, closedAs);
        // For the rows without an id this passes an empty text. It must hide the item that has
        // none and leave "other" alone, and the restart below shows that this too is remembered.
        places().close(shown.id); // what the close button passes
        QCOMPARE(keysOf(model().topViews()), QStringList{u"velk-place-other"_s});
        restart().places.start();
        QCOMPARE(keysOf(model().topViews()), QStringList{u"velk-place-other"_s});
        m_server->stopStalling();
    }

    void onlyWebPhoneAndMailLinksAreOpened_data() {
        // White space around a link is removed and the scheme is matched without regard to case.
        // Web, tel and mailto links go on to the opener; other schemes, and links with none at
        // all, do not.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened"); // empty: not opened
        QTest::newRow("https") << u"https://kalivo.example/offer?a=1"_s
                               << u"https://kalivo.example/offer?a=1"_s;
        QTest::newRow("http") << u"http://kalivo.example/"_s << u"http://kalivo.example/"_s;
        QTest::newRow("tel") << u"tel:+918041234567"_s << u"tel:+918041234567"_s;
        QTest::newRow("mailto") << u"mailto:partners@kalivo.example"_s << u"mailto:partners@kalivo.example"_s;
        QTest::newRow("spaces around") << u"  https://kalivo.example/  "_s << u"https://kalivo.example/"_s;
        QTest::newRow("upper-case scheme") << u"HTTPS://kalivo.example/"_s << u"https://kalivo.example/"_s;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("another app's scheme") << u"whatsapp://send?text=hi"_s << QString();
        QTest::newRow("intent") << u"intent://scan/#Intent;scheme=zxing;end"_s << QString();
        QTest::newRow("a file") << u"file:///etc/passwd"_s << QString();
        // A link without a scheme is dropped, not completed with the address of the service.
        QTest::newRow("no scheme") << u"/help/"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void onlyWebPhoneAndMailLinksAreOpened() {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        places().open(link);
        // For a refused link the record must be empty altogether: the opener is not called even
        // with a changed link. The other rows compare as QUrl, which writes the scheme in lower
        // case.
        if (opened.isEmpty())
            QVERIFY(m_device->urls->opened.isEmpty());
        else
            QCOMPARE(m_device->urls->opened, QList<QUrl>{QUrl(opened)});
    }

    // Which items show where: not closed, by place, in order; the first pop-up alone.
    void itemsAreSplitByPlaceInOrder() {
        // The place is trimmed, so " popup " counts as a pop-up. The items with the unknown place
        // "left" and with no place at all show nowhere. t1 and t2 stand apart in the reply to show
        // that their order is kept.
        answer("[{\"id\":\"t1\",\"pos\":\"top\"},{\"id\":\"p1\",\"pos\":\" popup "
               "\"},{\"id\":\"b1\",\"pos\":\"bottom\"}, "
               "{\"id\":\"t2\",\"pos\":\"top\"},{\"id\":\"x\",\"pos\":\"left\"},{\"id\":\"n\"},{\"id\":"
               "\"p2\",\"pos\":\"popup\"}]");
        startAndFetch();
        QTRY_VERIFY(model().hasTop());
        QCOMPARE(keysOf(model().topViews()), (QStringList{u"velk-place-t1"_s, u"velk-place-t2"_s}));
        QCOMPARE(keysOf(model().bottomViews()), QStringList{u"velk-place-b1"_s});
        QCOMPARE(model().popup().value(u"key"_s).toString(), u"velk-place-p1"_s);
        // Two pop-ups came in the reply. Closing the first moves the second up without another
        // fetch, and once both are closed popup() is an empty map.
        places().close(u"p1"_s);
        QCOMPARE(model().popup().value(u"key"_s).toString(), u"velk-place-p2"_s); // the next one at once
        places().close(u"p2"_s);
        QVERIFY(!model().hasPopup());
        QVERIFY(model().popup().isEmpty());
    }

    // The colour rule: "#" and six hexadecimal digits; `color` only with a valid `bg1`.
    void colours_data() {
        // With background true, a missing or broken bg2 repeats bg1, and a missing or broken color
        // becomes white. With background false the other columns are mere fillers, and the test
        // does not compare them.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QColor>("bg1");
        QTest::addColumn<QColor>("bg2");
        QTest::addColumn<QColor>("foreground"); // invalid: the theme's on-surface colour
        const QColor none;
        QTest::newRow("lower-case digits")
            << u"{\"bg1\":\"#0e7490\",\"bg2\":\"#155e75\"}"_s << true << QColor(0x0e, 0x74, 0x90)
            << QColor(0x15, 0x5e, 0x75) << QColor(Qt::white);
        QTest::newRow("upper-case, own colour")
            << u"{\"bg1\":\"#0E7490\",\"color\":\"#FFB23F\"}"_s << true << QColor(0x0e, 0x74, 0x90)
            << QColor(0x0e, 0x74, 0x90) << QColor(0xff, 0xb2, 0x3f);
        QTest::newRow("bg2 broken: bg1 alone")
            << u"{\"bg1\":\"#112233\",\"bg2\":\"#12345\"}"_s << true << QColor(0x11, 0x22, 0x33)
            << QColor(0x11, 0x22, 0x33) << QColor(Qt::white);
        QTest::newRow("colour broken: white")
            << u"{\"bg1\":\"#112233\",\"color\":\"white\"}"_s << true << QColor(0x11, 0x22, 0x33)
            << QColor(0x11, 0x22, 0x33) << QColor(Qt::white);
        QTest::newRow("eight digits")
            << u"{\"bg1\":\"#FF0E7490\",\"color\":\"#FFFFFF\"}"_s << false << none << none << none;
        QTest::newRow("three digits") << u"{\"bg1\":\"#abc\"}"_s << false << none << none << none;
        QTest::newRow("no number sign") << u"{\"bg1\":\"0E7490\"}"_s << false << none << none << none;
        QTest::newRow("a name") << u"{\"bg1\":\"red\"}"_s << false << none << none << none;
        QTest::newRow("a number") << u"{\"bg1\":123456}"_s << false << none << none << none;
        // Unlike links, ids and places, colours are not trimmed: the leading space makes this one
        // invalid.
        QTest::newRow("spaces around") << u"{\"bg1\":\" #0E7490\"}"_s << false << none << none << none;
        QTest::newRow("bg2 and colour without bg1")
            << u"{\"bg2\":\"#155E75\",\"color\":\"#FFB23F\"}"_s << false << none << none << none;
    }
    void colours() {
        QFETCH(QString, item);
        QFETCH(bool, background);
        QFETCH(QColor, bg1);
        QFETCH(QColor, bg2);
        QFETCH(QColor, foreground);
        const VelkPlaceView view = VelkPlaceView::of(Json::parse(item.toStdString()));
        QCOMPARE(view.hasBackground, background);
        // The two flags are exact opposites: either the item brings its own background and text
        // colour, or both are left to the theme.
        QCOMPARE(view.themeForeground, !background);
        if (background) {
            QCOMPARE(view.bg1, bg1);
            QCOMPARE(view.bg2, bg2);
            // Six digits carry no transparency, so the colour must come out fully opaque.
            QCOMPARE(view.bg1.alpha(), 255);
            QCOMPARE(view.foreground, foreground);
        }
    }

    // What each kind shows: its own blocks only.
    void eachKindShowsItsOwnBlocks() {
        // Five entries give three buttons, as the one with a blank label and the plain text are
        // left out. A button is primary unless its kind is "ghost", so both a missing kind and
        // "solid" count. One without a url is kept but not enabled. The item's own title, text and
        // label are present to show that they are ignored.
        const VelkPlaceView buttons = viewOf(
            "{\"id\":\"k\",\"type\":\"buttons\",\"title\":\"T\",\"text\":\"B\",\"label\":\"L\",\"url\":"
            "\"https://a\", \"items\":[{\"label\":\"One\",\"url\":\"https://one\"},{\"label\":\"  "
            "\",\"url\":\"https://skipped\"}, {\"label\":\"Two\",\"kind\":\"ghost\"},\"not a "
            "button\",{\"label\":\"Three\",\"url\":\"tel:1\",\"kind\":\"solid\"}]}");
        QCOMPARE(buttons.kind, VelkPlaceView::Kind::Buttons);
        QVERIFY(!buttons.showTitle && !buttons.showText && !buttons.button);
        QCOMPARE(buttons.buttons.size(), 3);
        QCOMPARE(buttons.buttons[0].label, u"One"_s);
        QVERIFY(buttons.buttons[0].primary && buttons.buttons[0].enabled());
        QVERIFY(!buttons.buttons[1].primary && !buttons.buttons[1].enabled()); // outlined, no link
        QVERIFY(buttons.buttons[2].primary);

        // The text is trimmed before the curly quotes go round it. The dash belongs to the name,
        // so a quote without by has no line for it, not a lone dash.
        const VelkPlaceView quote = viewOf("{\"type\":\"quote\",\"title\":\"T\",\"text\":\"  Ride safe  "
                                           "\",\"by\":\"Store\",\"label\":\"L\"}");
        QVERIFY(!quote.showTitle && !quote.button);
        QCOMPARE(quote.quote, u"“Ride safe”"_s);
        QCOMPARE(quote.quoteBy, u"— Store"_s);
        QVERIFY(viewOf("{\"type\":\"quote\",\"text\":\"x\"}").quoteBy.isEmpty());

        // The title labels the video even though a label is given. The empty video below has
        // neither and falls back on the play sign, so there is still something to press.
        const VelkPlaceView video = viewOf("{\"id\":\"v\",\"type\":\"video\",\"title\":\"Watch\",\"text\":"
                                           "\"B\",\"url\":\"https://v\",\"label\":\"L\"}");
        QCOMPARE(video.videoKey, u"velk-place-video-v"_s);
        QCOMPARE(video.videoLabel, u"Watch"_s);
        QCOMPARE(video.videoUrl, u"https://v"_s);
        QVERIFY(!video.showTitle && !video.showText && !video.button);
        QCOMPARE(viewOf("{\"type\":\"video\"}").videoLabel, u"▶"_s);

        // The address of the picture is trimmed. The alternative text and the caption come from
        // separate fields, and neither takes the place of the other.
        const VelkPlaceView image = viewOf(
            "{\"type\":\"image\",\"src\":\" https://p/a.png \",\"link\":\"https://l\",\"alt\":\"Helmet\", "
            "\"caption\":\"Helmet on\",\"title\":\"T\",\"label\":\"L\"}");
        QCOMPARE(image.picture, u"https://p/a.png"_s);
        QCOMPARE(image.pictureAlt, u"Helmet"_s);
        QCOMPARE(image.caption, u"Helmet on"_s);
        QVERIFY(!image.showTitle && !image.button);

        // A countdown keeps its title and its button but not its text. The until value is passed
        // on as written; reading it as a time is left to VelkCountdown.
        const VelkPlaceView countdown = viewOf(
            "{\"type\":\"countdown\",\"title\":\"Ends in\",\"text\":\"B\",\"until\":\"2026-12-18T14:30\", "
            "\"after\":\"Over\",\"label\":\"How\",\"url\":\"https://h\"}");
        QVERIFY(countdown.showTitle && !countdown.showText);
        QCOMPARE(countdown.button->label, u"How"_s);
        QCOMPARE(countdown.until, u"2026-12-18T14:30"_s);

        // Card texts stand as written; a card shows its text only without a picture.
        const VelkPlaceView cards =
            viewOf("{\"type\":\"slider\",\"title\":\"Tips\",\"text\":\"B\", "
                   "\"items\":[{\"icon\":\"📦\",\"title\":\" Seal \",\"text\":\"Look "
                   "first.\"},{\"img\":\"https://p/c.png\",\"title\":\"Night\",\"url\":\"https://n\"}]}");
        // The type "slider" is shown as cards. An entry opens only if it has a url, and the spaces
        // in " Seal " remain, unlike those around a quote.
        QCOMPARE(cards.kind, VelkPlaceView::Kind::Cards);
        QVERIFY(cards.showTitle && !cards.showText);
        QCOMPARE(cards.cards.size(), 2);
        QCOMPARE(cards.cards[0].title, u" Seal "_s);
        const QVariantMap second = cards.cards[1].toVariant();
        QVERIFY(second.value(u"hasPicture"_s).toBool() && second.value(u"opens"_s).toBool());
        QVERIFY(!cards.cards[0].toVariant().value(u"opens"_s).toBool());

        // A title, a text and a button together, which the other kinds above do not show. A label
        // without a url gives a disabled button, while a blank label gives no button at all.
        const VelkPlaceView plain =
            viewOf("{\"id\":\"p\",\"type\":\"banner\",\"title\":\"T\",\"text\":\"B\",\"label\":\"Go\"}");
        QCOMPARE(plain.kind, VelkPlaceView::Kind::Plain);
        QVERIFY(plain.showTitle && plain.showText);
        QVERIFY(!plain.button->enabled()); // a button without a link is disabled
        QVERIFY(!viewOf("{\"type\":\"banner\",\"title\":\"T\",\"label\":\"  \"}").button);
        QCOMPARE(plain.key, u"velk-place-p"_s);
        QCOMPARE(plain.closeKey, u"velk-place-close-p"_s);
    }

    // Pictures of image items and cards load only from web addresses; any other address shows
    // no picture (a card then shows its icon and text).
    void picturesOnlyFromTheWeb_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("picture"); // empty: none
        QTest::newRow("https") << u" https://p/a.png "_s << u"https://p/a.png"_s;
        QTest::newRow("http") << u"http://127.0.0.1:8443/static/img/banner.png"_s
                              << u"http://127.0.0.1:8443/static/img/banner.png"_s;
        QTest::newRow("a local file") << u"file:///C:/Users/partner/Pictures/door.jpg"_s << QString();
        QTest::newRow("the application's own files") << u"qrc:/Delivery/HomeShell.qml"_s << QString();
        QTest::newRow("an image provider") << u"image://hud/scooter"_s << QString();
        QTest::newRow("a Windows share") << u"\\\\server\\share\\p.png"_s << QString();
        QTest::newRow("a share without a scheme") << u"//server/share/p.png"_s << QString();
        QTest::newRow("a file on a share") << u"file://server/share/p.png"_s << QString();
    }
    void picturesOnlyFromTheWeb() {
        QFETCH(QString, address);
        QFETCH(QString, picture);
        Json image = {{"type", "image"}, {"src", toStd(address)}};
        QCOMPARE(viewOf(QByteArray::fromStdString(image.dump()).constData()).picture, picture);
        Json cards = {{"type", "cards"},
                      {"items", {{{"img", toStd(address)}, {"icon", "📦"}, {"text", "Seal"}}}}};
        const QVariantMap card =
            viewOf(QByteArray::fromStdString(cards.dump()).constData()).cards[0].toVariant();
        QCOMPARE(card.value(u"hasPicture"_s).toBool(), !picture.isEmpty());
        QCOMPARE(card.value(u"picture"_s).toString(), picture);
    }

    // A pop-up is named, for a screen reader, by the first text its item shows.
    void aPopUpIsNamedByWhatItShows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain: its title")
            << u"{\"title\":\"Rain bonus\",\"text\":\"B\"}"_s << u"Rain bonus"_s;
        QTest::newRow("plain without a title: its text") << u"{\"text\":\"Ride safe\"}"_s << u"Ride safe"_s;
        QTest::newRow("picture: its alt text")
            << u"{\"type\":\"image\",\"title\":\"T\",\"alt\":\"Helmet\"}"_s << u"Helmet"_s;
        QTest::newRow("picture without one: its caption")
            << u"{\"type\":\"image\",\"caption\":\"Helmet on\"}"_s << u"Helmet on"_s;
        QTest::newRow("video: its title") << u"{\"type\":\"video\",\"title\":\"Watch\"}"_s << u"Watch"_s;
        QTest::newRow("video without one: nothing, not the arrow") << u"{\"type\":\"video\"}"_s << QString();
        QTest::newRow("quote: the words") << u"{\"type\":\"quote\",\"text\":\"Go\"}"_s << u"“Go”"_s;
        QTest::newRow("buttons: the first")
            << u"{\"type\":\"buttons\",\"title\":\"T\",\"items\":[{\"label\":\"One\"},{\"label\":\"Two\"}]}"_s
            << u"One"_s;
        QTest::newRow("cards without a title: the first card's")
            << u"{\"type\":\"cards\",\"items\":[{\"title\":\" Seal \"}]}"_s << u"Seal"_s;
    }
    void aPopUpIsNamedByWhatItShows() {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QCOMPARE(VelkPlaceView::of(Json::parse(item.toStdString())).spoken, name);
    }

    void countdownTexts_data() {
        // A time without an offset is read as Indian time. 16:35 on the 17th less 14:30 on the
        // 16th leaves 1d 2h 5m. The days appear only from one day on, while hours and minutes are
        // written even when they are 0.
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("text");
        // Now is 2026-12-16 09:00 UTC, 14:30 in India.
        QTest::newRow("1 day 2 hours 5 minutes") << u"2026-12-17T16:35"_s << u"1d 2h 5m"_s;
        QTest::newRow("45 minutes") << u"2026-12-16T15:15"_s << u"0h 45m"_s;
        QTest::newRow("one minute") << u"2026-12-16T14:31"_s << u"0h 1m"_s;
        // The end itself still counts as running; the closing text starts after it, as the row one
        // minute past shows.
        QTest::newRow("exactly now") << u"2026-12-16T14:30"_s << u"0h 0m"_s;
        QTest::newRow("a date and time with a space") << u"2026-12-16 15:15"_s << u"0h 45m"_s;
        QTest::newRow("many days") << u"2027-01-16T14:30"_s << u"31d 0h 0m"_s;
        QTest::newRow("passed") << u"2026-12-16T14:29"_s << u"Offer over"_s;
        QTest::newRow("its own offset") << u"2026-12-16T10:00:00Z"_s << u"1h 0m"_s;
        // 12:00 at +02:00 is 10:00 UTC, one hour after now. An offset in the text takes precedence
        // over Indian time.
        QTest::newRow("its own offset, not India") << u"2026-12-16T12:00:00+02:00"_s << u"1h 0m"_s;
        QTest::newRow("unreadable") << u"soon"_s << u"Offer over"_s;
        QTest::newRow("empty") << QString() << u"Offer over"_s;
    }
    void countdownTexts() {
        QFETCH(QString, until);
        QFETCH(QString, text);
        // The current time is passed in, so these rows need neither a clock nor a timer.
        const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        QCOMPARE(VelkCountdown::textAt(until, u"Offer over"_s, now), text);
    }

    // The text follows the clock every 30 seconds while the countdown is shown, and the timer
    // goes with it.
    void theCountdownMovesOnWhileShown() {
        // The countdown ends at 14:32 in India, two minutes after this time.
        m_device->clock->now = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        // Compared as a difference, because other parts of the rig may have timers running on the
        // same clock.
        const int timersBefore = m_device->clock->runningTimers();
        {
            VelkCountdown countdown;
            // A QML engine makes this call and componentComplete() around setting the properties;
            // here the test does it by hand. The text waits for the second call, so it is not
            // worked out from half-set properties.
            countdown.classBegin();
            countdown.setPlaces(&places());
            countdown.setUntil(u"2026-12-16T14:32"_s);
            countdown.setAfter(u"Over"_s);
            QVERIFY(countdown.text().isEmpty()); // nothing before it is complete
            countdown.componentComplete();
            QCOMPARE(countdown.text(), u"0h 2m"_s);
            QSignalSpy changed(&countdown, &VelkCountdown::textChanged);
            // One and a half minutes remain and show as 1 minute, since the seconds are cut off.
            // After the next 30 seconds exactly one minute is left, and the text stays the same.
            m_device->clock->advance(30s);
            QCOMPARE(countdown.text(), u"0h 1m"_s);
            m_device->clock->advance(30s);
            QCOMPARE(countdown.text(), u"0h 1m"_s);
            m_device->clock->advance(60s);
            QCOMPARE(countdown.text(), u"0h 0m"_s);
            m_device->clock->advance(60s);
            QCOMPARE(countdown.text(), u"Over"_s);
            // Four advances but three signals, for 1m, 0m and Over: a tick that leaves the text as
            // it was does not announce a change.
            QCOMPARE(changed.count(), 3);
            QCOMPARE(m_device->clock->runningTimers(), timersBefore + 1);
        }
        // Leaving the block destroyed the countdown, and its timer must be gone from the clock
        // with it.
        QCOMPARE(m_device->clock->runningTimers(), timersBefore);
    }
};

QTEST_MAIN(TestVelkPlaces)
#include "tst_velk_places.moc"
