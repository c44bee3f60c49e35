// The family of apps as records: a registry row read into a VelkApp, the sections, the built-in
// catalogue and grouping by section.
#include "link/velk_apps.h"
#include "link/velk_link_text.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Json parsed(const char *text) {
    return Json::parse(text);
}

// Keeps the order and any duplicates. The grouping checks depend on the order, and the catalogue
// check depends on duplicates not being dropped here.
QStringList idsOf(const QList<VelkApp> &apps) {
    QStringList ids;
    for (const VelkApp &app : apps)
        ids << app.id;
    return ids;
}

// Fills only the id and the section, the two values the grouping checks look at. The other fields
// keep their defaults.
VelkApp inSection(const char *id, const char *section) {
    VelkApp app;
    app.id = QString::fromUtf8(id);
    app.section = QString::fromUtf8(section);
    return app;
}

} // namespace

class TestVelkApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the built-in list as a whole, so adding or removing an app means changing the counts
    // here. Each app needs its basic fields filled and an `about` text that has a row in the link
    // texts.
    void theBuiltInCatalogueIsTheWholeFamily() {
        const QList<VelkApp> &apps = builtInVelkApps();
        QCOMPARE(apps.size(), 21);
        const QStringList ids = idsOf(apps);
        QCOMPARE(ids.count(QStringLiteral("delivery")), 1);
        // A set drops duplicates, so 21 apps with 21 distinct ids means that no id is used twice.
        // The size check above would not notice that.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 21);
        QSet<QString> sections;
        for (const VelkApp &app : apps) {
            for (const QString &field :
                 {app.id, app.name, app.emoji, app.scheme, app.package, app.web, app.about})
                QVERIFY2(!field.isEmpty(), qPrintable(app.id));
            QVERIFY(app.name.startsWith(QLatin1String("KALIVO ")));
            QVERIFY(app.aboutT.isEmpty() && !app.android && !app.windows); // never an update offer
            QVERIFY2(velkLinkTextHasRow(app.about), qPrintable(app.about));
            sections << app.section;
        }
        QCOMPARE(sections.size(), 5); // every section has apps
    }

    // Order matters here, as velkBySection returns its groups in it. Title and blurb must each
    // have a row in the link texts, and the two spot checks at index 3 and 2 pin the exact
    // wording.
    void sectionsAreTheFiveInTheirOrder() {
        QStringList keys;
        for (const VelkSection &section : velkSections()) {
            keys << section.key;
            QVERIFY2(velkLinkTextHasRow(section.title) && velkLinkTextHasRow(section.blurb),
                     qPrintable(section.key));
        }
        QCOMPARE(keys, (QStringList{u"general"_s, u"social"_s, u"business"_s, u"occult"_s, u"vaastu"_s}));
        QCOMPARE(velkSections()[3].title, QStringLiteral("Specialised: Astrology & occult"));
        QCOMPARE(velkSections()[2].blurb,
                 QStringLiteral("Run a shop or a trade — credit, stock, sales and books."));
    }

    void aRowIsReadInItsTextForms_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("expected"); // id, name, emoji, scheme, package, web, about, section
        QTest::newRow("every member")
            << QByteArray("{\"id\":\"chat\",\"name\":\"Chat\",\"emoji\":\"💬\",\"scheme\":\"kc\","
                          "\"package\":\"in.k.c\",\"web\":\"talk\",\"about\":\"Talk.\","
                          "\"section\":\"social\"}")
            << QStringList{u"chat"_s,   u"Chat"_s, u"💬"_s,     u"kc"_s,
                           u"in.k.c"_s, u"talk"_s, u"Talk."_s, u"social"_s};
        // The defaults differ by member. A missing name, scheme or package becomes the word
        // "null", a missing emoji or about becomes empty, web takes the id, here "x1", and the
        // section becomes "general".
        QTest::newRow("absent members")
            << QByteArray("{\"id\":\"x1\"}")
            << QStringList{u"x1"_s, u"null"_s, u""_s, u"null"_s, u"null"_s, u"x1"_s, u""_s, u"general"_s};
        // A JSON null gives the same result as a missing member: name becomes "null" and web falls
        // back to the id, which is itself the number 42 read as "42".
        QTest::newRow("numbers as digits, null as absent")
            << QByteArray(
                   "{\"id\":42,\"name\":null,\"emoji\":7,\"scheme\":1.5,\"package\":true,\"web\":null}")
            << QStringList{u"42"_s, u"null"_s, u"7"_s, u"1.5"_s, u"true"_s, u"42"_s, u""_s, u"general"_s};
    }
    void aRowIsReadInItsTextForms() {
        QFETCH(QByteArray, row);
        QFETCH(QStringList, expected);
        const std::optional<VelkApp> app = VelkApp::fromJson(Json::parse(row.constData()));
        QVERIFY(app);
        QCOMPARE((QStringList{app->id, app->name, app->emoji, app->scheme, app->package, app->web, app->about,
                              app->section}),
                 expected);
    }

    // Values are turned into text one by one, so 12 is read as "12". A null is not dropped: it is
    // kept as the word "null", unlike a null `web`, which falls back to the id.
    void aboutTranslationsBecomeTexts() {
        const auto app =
            VelkApp::fromJson(parsed("{\"id\":\"a\",\"about_t\":{\"hi\":\"नमस्ते\",\"ta\":12,\"mr\":null}}"));
        QVERIFY(app);
        QCOMPARE(app->aboutT.value(QStringLiteral("hi")), QStringLiteral("नमस्ते"));
        QCOMPARE(app->aboutT.value(QStringLiteral("ta")), QStringLiteral("12"));
        QCOMPARE(app->aboutT.value(QStringLiteral("mr")), QStringLiteral("null"));
    }

    // The object is stored as JSON without being interpreted. An install member that is absent
    // leaves its optional empty, which is how the test tells `android` from `windows`.
    void installInfoIsKeptAsItComes() {
        const auto app =
            VelkApp::fromJson(parsed("{\"id\":\"a\",\"windows\":{\"build\":5,\"zip\":\"https://x/y.zip\"}}"));
        QVERIFY(app && app->windows && !app->android);
        QCOMPARE((*app->windows)["zip"].get<std::string>(), std::string("https://x/y.zip"));
    }

    // The text fields accept numbers and booleans, but about_t, android and windows must be
    // objects. One of the wrong kind makes fromJson return nothing for the whole row, not just for
    // that member.
    void anObjectMemberOfAnotherKindRefusesTheRow_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("about_t a text") << QByteArray("{\"id\":\"a\",\"about_t\":\"hi\"}");
        QTest::newRow("android a list") << QByteArray("{\"id\":\"a\",\"android\":[]}");
        QTest::newRow("windows a number") << QByteArray("{\"id\":\"a\",\"windows\":491557}");
    }
    void anObjectMemberOfAnotherKindRefusesTheRow() {
        QFETCH(QByteArray, row);
        QVERIFY(!VelkApp::fromJson(Json::parse(row.constData())));
    }

    // A known section key wins, whatever the id. Otherwise a built-in id supplies its own section,
    // so "stars" with "astrology" gives "occult", and any other id ends in "general".
    void sectionsAreNormalised_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a key is kept") << u"delivery"_s << u"occult"_s << u"occult"_s;
        QTest::newRow("unknown, built-in id") << u"stars"_s << u"astrology"_s << u"occult"_s;
        QTest::newRow("absent, built-in id") << u"plot"_s << u""_s << u"vaastu"_s;
        QTest::newRow("unknown, new id") << u"tailor"_s << u"fashion"_s << u"general"_s;
        // "Business" differs from the key "business" only in case, so it counts as unknown.
        // "tailor" is no built-in id either, which leaves "general".
        QTest::newRow("keys are exact") << u"tailor"_s << u"Business"_s << u"general"_s;
    }
    void sectionsAreNormalised() {
        QFETCH(QString, id);
        QFETCH(QString, section);
        QFETCH(QString, expected);
        QCOMPARE(_sectionOf(id, section), expected);
    }

    // The address is the origin, /static/, the app's `web` folder and a closing slash. Without a
    // `web` member the folder is the id, so "ank" gives /static/ank/, while "ledger" with "khata"
    // gives /static/khata/.
    void theWebVersionLivesUnderStatic() {
        const auto app = VelkApp::fromJson(parsed("{\"id\":\"ank\"}"));
        QCOMPARE(app->webUrl(QStringLiteral("https://kalivo.example")),
                 QUrl(QStringLiteral("https://kalivo.example/static/ank/")));
        const auto renamed = VelkApp::fromJson(parsed("{\"id\":\"ledger\",\"web\":\"khata\"}"));
        QCOMPARE(renamed->webUrl(QStringLiteral("https://kalivo.example")),
                 QUrl(QStringLiteral("https://kalivo.example/static/khata/")));
    }

    // Groups come in the order of velkSections(), sections without apps are left out, and apps
    // keep their input order inside a group.
    void appsAreGroupedInSectionOrder() {
        QVERIFY(velkBySection({}).isEmpty());

        const auto allVaastu = velkBySection({inSection("a", "vaastu"), inSection("b", "vaastu")});
        QCOMPARE(allVaastu.size(), 1);
        QCOMPARE(allVaastu[0].first.key, QStringLiteral("vaastu"));
        QCOMPARE(idsOf(allVaastu[0].second), (QStringList{u"a"_s, u"b"_s}));

        // The vaastu app comes first in the input but its group comes last, and the two general
        // apps are joined although a social one stands between them.
        const auto mixed = velkBySection({inSection("v", "vaastu"), inSection("g1", "general"),
                                          inSection("s", "social"), inSection("g2", "general")});
        QCOMPARE(mixed.size(), 3);
        QCOMPARE(mixed[0].first.key, QStringLiteral("general"));
        QCOMPARE(idsOf(mixed[0].second), (QStringList{u"g1"_s, u"g2"_s}));
        QCOMPARE(mixed[1].first.key, QStringLiteral("social"));
        QCOMPARE(mixed[2].first.key, QStringLiteral("vaastu"));

        QCOMPARE(velkBySection(builtInVelkApps()).size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestVelkApps)
#include "tst_velk_apps.moc"
