// The application among its siblings: incoming links, the partner's own profile values, which
// apps are present and opening one, the shared profile file, and the link texts.
#include "api/api.h"
#include "data/session.h"
#include "i18n/i18n.h"
#include "link/velk_hookup.h"
#include "link/velk_link_text.h"
#include "link_rig.h"
#include "screens/login_screen.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kSignIn = u"/api/v1/delivery/signin"_s;

// Builds a sign-in reply by plain joining: the token is put between quotes here, while me goes in
// raw and so must already be JSON. signedIn("t", "{\"id\":7}") gives {"token":"t","me":{"id":7}}.
QByteArray signedIn(const char *token, const char *me) {
    return QByteArray("{\"token\":\"") + token + "\",\"me\":" + me + "}";
}

// An opener with nothing behind it, as on a desktop without a browser.
class NoOpener final : public UrlOpener {
    bool launch(const QUrl &) override { return false; }
};

} // namespace

class TestVelkLink : public QObject {
    Q_OBJECT

    std::unique_ptr<LinkRig> m_rig;
    // Built from the rig's client, and the session in turn from this, so cleanup() takes them down
    // in the opposite order.
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Session> m_session;
    // The values velkSignInLink took since init(), in order. An unset value is noted as
    // "<nothing>", so that a sign-in that ended can be told from one that was not announced, which
    // leaves the list empty.
    QStringList m_signInValues;

    ScriptedServer &server() { return *m_rig->server; }
    VelkLink &link() { return m_rig->link; }
    // Spells the location out instead of asking the link for it, so a change of folder or file
    // name in the code under test shows up as a failure.
    QString profilePath() const {
        return m_rig->device->folders->roamingAppData() + u"/KALIVO/profile.json"_s;
    }
    // Puts a profile in place as another app would have left it, creating the folder first. The
    // file is closed when this returns, so the bytes are there for the next read. A failing
    // QVERIFY here leaves only this helper: the test is marked as failed, but its remaining lines
    // still run.
    void writeProfile(const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(profilePath()).absolutePath());
        QFile file(profilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray profileBytes() const {
        QFile file(profilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

private Q_SLOTS:
    // Loaded once for the whole run, because the link texts fall back on this catalogue. The file
    // is read only if opening it succeeded.
    void initTestCase() {
        QFile asset(u":/assets/i18n.json"_s);
        QVERIFY(asset.open(QIODevice::ReadOnly) && loadCatalog(asset.readAll()));
    }
    // The order matters: the rig supplies the client for the Api, and the Api is needed for the
    // session. The 404 fallback gives a request that no test scripted a definite answer, and it is
    // still counted.
    void init() {
        m_rig = std::make_unique<LinkRig>(LinkRig::kShortLimit);
        QVERIFY(server().isListening());
        server().setFallback(ScriptedReply::empty(404));
        m_api = std::make_unique<Api>(m_rig->client, server().origin());
        m_session = std::make_unique<Session>(*m_api, *m_rig->platform.prefs, *m_rig->platform.secrets);
        m_signInValues.clear();
        // The sender is part of the rig, so this connection ends when cleanup() destroys the rig.
        // Connecting again for the next test therefore does not record a value twice.
        connect(&m_rig->signals.velkSignInLink, &ListenableText::changed, this, [this] {
            const ListenableText &value = m_rig->signals.velkSignInLink;
            m_signInValues << (value.isSet() ? value.text() : u"<nothing>"_s);
        });
    }
    // The language is shared by the whole process, so it is put back here and not at the end of
    // the tests that change it: a failed check returns early and would otherwise leave Tamil, say,
    // to the next test.
    void cleanup() {
        appLang().set(u"en"_s);
        m_session.reset();
        m_api.reset();
        m_rig.reset();
    }

    // Links

    void linksAskForATabOrAreIgnored_data() {
        // An empty tab means that the link is to be ignored. The t of the jobs row must make no
        // difference, and a sign-in link that lacks its t counts as ignored, not as a failed
        // sign-in.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("tab");
        QTest::newRow("money") << u"money"_s << QString() << u"money"_s;
        QTest::newRow("jobs, with a t") << u"jobs"_s << u"abc"_s << u"jobs"_s;
        QTest::newRow("me") << u"me"_s << QString() << u"me"_s;
        QTest::newRow("sign-in without t") << u"signin"_s << QString() << QString();
        QTest::newRow("unknown kind") << u"history"_s << QString() << QString();
        QTest::newRow("empty link") << QString() << QString() << QString();
    }
    void linksAskForATabOrAreIgnored() {
        QFETCH(QString, kind);
        QFETCH(QString, token);
        QFETCH(QString, tab);
        // The t is added only when the row has one, so the other rows hand over a link without
        // that parameter, not one whose value is empty.
        VelkLinkIn in{kind, {}};
        if (!token.isEmpty())
            in.params.insert(u"t"_s, token);
        await(link().handle(in, *m_session));
        // Both checks are needed: an unset value also reads as an empty text, so the text alone
        // would not show that a tab had been set to nothing.
        QCOMPARE(m_rig->signals.velkOpenTab.isSet(), !tab.isEmpty());
        QCOMPARE(m_rig->signals.velkOpenTab.text(), tab);
        QVERIFY(m_signInValues.isEmpty());
        QCOMPARE(server().count(), 0);
    }

    // The reply is held back for 100 ms, which leaves a moment in which the request is out but
    // unanswered. The handling is therefore kept in a variable and awaited only after the link's
    // value has been looked at.
    void aSignInLinkSignsInAndShowsItWhileUnderWay() {
        server().on("POST", kSignIn,
                    ScriptedReply::json(200, signedIn("tok-2", "{\"id\":7,\"name\":\"Asha\"}")).after(100));
        auto handling = link().handle({u"signin"_s, {{u"t"_s, u"tok-2"_s}}}, *m_session);
        QVERIFY(server().waitForRequests(1));
        QCOMPARE(m_rig->signals.velkSignInLink.text(), u"tok-2"_s); // set before the sign-in answers
        await(std::move(handling));
        // Exactly two changes, the token and then nothing: the value must not be set again when
        // the answer arrives.
        QCOMPARE(m_signInValues, (QStringList{u"tok-2"_s, u"<nothing>"_s}));
        QCOMPARE(m_session->name(), u"Asha"_s);
        QCOMPARE(server().last().jsonBody().value(u"link"_s).toString(), u"tok-2"_s);
    }

    // Two different failures, a reply that says no and a connection that ends without a reply.
    // Both must clear the value again, or whatever follows it would stay in the signing-in state.
    void aFailedSignInStillEndsTheLinksSignIn_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("refused") << ScriptedReply::json(400,
                                                        QByteArray("{\"error\":\"This link has expired.\"}"));
        QTest::newRow("no answer") << ScriptedReply::dropConnection();
    }
    void aFailedSignInStillEndsTheLinksSignIn() {
        QFETCH(ScriptedReply, reply);
        server().on("POST", kSignIn, reply);
        // The await has to end normally in both cases; the failure shows only in the session,
        // which has no partner afterwards.
        await(link().handle({u"signin"_s, {{u"t"_s, u"tok-old"_s}}}, *m_session));
        QCOMPARE(m_signInValues, (QStringList{u"tok-old"_s, u"<nothing>"_s}));
        QVERIFY(!m_session->me());
    }

    // Signs in with tok-1 first and gets the same token back, so the link's t equals both what was
    // sent and what was returned. Clearing the requests afterwards lets the count of 0 speak for
    // the link alone.
    void theSamePartnersLinkChangesNothing() {
        server().once("POST", kSignIn,
                      ScriptedReply::json(200, signedIn("tok-1", "{\"id\":7,\"name\":\"Asha\"}")));
        QCOMPARE(await(m_session->signIn(u"tok-1"_s)), std::nullopt);
        server().clearRequests();

        await(link().handle({u"signin"_s, {{u"t"_s, u"tok-1"_s}}}, *m_session));
        QCOMPARE(server().count(), 0);
        QVERIFY(m_signInValues.isEmpty());

        // Another token is another sign-in.
        server().once("POST", kSignIn,
                      ScriptedReply::json(200, signedIn("tok-9", "{\"id\":9,\"name\":\"Ravi\"}")));
        // No sign-out comes in between: the new token replaces Asha with Ravi directly.
        await(link().handle({u"signin"_s, {{u"t"_s, u"tok-9"_s}}}, *m_session));
        QCOMPARE(m_session->name(), u"Ravi"_s);
    }

    // Follows one sign-in from the link to the screen in a complete application. The reply is
    // delayed by 200 ms so that the in-between state can be seen, and the {} fallback answers
    // whatever else the application asks for.
    void theLoginScreenFollowsALinksSignIn() {
        AppFixture app;
        app.server->on(
            "POST", kSignIn,
            ScriptedReply::json(200, signedIn("tok-3", "{\"id\":3,\"name\":\"Asha\",\"active\":true}"))
                .after(200));
        app.server->setFallback(ScriptedReply::json(200, QByteArray("{}")));
        AppRuntime *run = app.start();
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Login);
        LoginScreen screen(*run->root);
        QSignalSpy shown(&screen, &LoginScreen::signingInWithLinkChanged);

        // The next line checks the screen without returning to the event loop, so handle() must
        // set the link's value before it first waits.
        auto handling = run->velkLink.handle({u"signin"_s, {{u"t"_s, u"tok-3"_s}}}, run->session);
        QVERIFY(screen.signingInWithLink());
        await(std::move(handling));
        QVERIFY(!screen.signingInWithLink());
        // One change to true and one to false, without any flicker in between.
        QCOMPARE(shown.count(), 2);
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
    }

    // Relies on the test process having been started without a link, which the first check
    // confirms. That nothing happens cannot be awaited, so the event loop gets 20 ms in which a
    // wrongly handled link would show.
    void startUpHandsTheEmptyStartLinkOver() {
        QVERIFY(initialVelkLink().isEmpty());
        AppFixture app;
        AppRuntime *run = app.start();
        QTest::qWait(20);
        QVERIFY(!run->velk.velkSignInLink.isSet() && !run->velk.velkOpenTab.isSet());
        QCOMPARE(app.server->requests("POST", kSignIn).size(), 0);
    }

    // The partner's own values

    void theProfileValuesFollowTheSession_data() {
        // An empty me means that nobody signs in. Without a name the profile is empty even if the
        // vehicle is known, whereas a missing vehicle keeps its key with an empty value.
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<VelkProfile>("expected");
        QTest::newRow("nobody") << QByteArray() << VelkProfile{};
        QTest::newRow("no name") << QByteArray("{\"id\":7,\"vehicle\":\"KA01\"}") << VelkProfile{};
        QTest::newRow("name and vehicle")
            << QByteArray("{\"id\":7,\"name\":\"Asha Verma\",\"vehicle\":\"KA 01 AB 1234\"}")
            << VelkProfile{{u"name"_s, u"Asha Verma"_s}, {u"vehicle"_s, u"KA 01 AB 1234"_s}};
        QTest::newRow("no vehicle") << QByteArray("{\"id\":7,\"name\":\"Asha\"}")
                                    << VelkProfile{{u"name"_s, u"Asha"_s}, {u"vehicle"_s, QString()}};
    }
    void theProfileValuesFollowTheSession() {
        QFETCH(QByteArray, me);
        QFETCH(VelkProfile, expected);
        QVERIFY(link().velkProfileOf().isEmpty()); // until the hook-up
        // Hooked up before anyone signs in, so the values cannot be a copy taken at this moment:
        // they have to reflect the session as it is when velkProfileOf() is called.
        hookUpVelk(*m_session, link());
        if (!me.isEmpty()) {
            server().once("POST", kSignIn, ScriptedReply::json(200, signedIn("t", me.constData())));
            QCOMPARE(await(m_session->signIn(u"t"_s)), std::nullopt);
        }
        QCOMPARE(link().velkProfileOf(), expected);
    }

    // Sibling apps

    void everyAppOfTheCatalogueCountsAsPresent() {
        // With connections refused, the answer has to come from the built-in catalogue. Its 21
        // entries include this app itself, which is why sharing a profile reports 20.
        QVERIFY(server().refuseConnections(true));
        const QSet<QString> installed = await(link().installedVelkApps());
        QCOMPARE(installed.size(), 21);
        QVERIFY(installed.contains(u"delivery"_s) && installed.contains(u"griha"_s));
    }

    void aSiblingOpensAtItsWebVersion() {
        // The id and the folder differ: "ledger" opens under khata. The address is the server's
        // origin, the app's path, and a query naming the page wanted and the app that asks.
        QVERIFY(link().openVelkApp(*m_rig->registry.velkAppById(u"ledger"_s)));
        QCOMPARE(m_rig->device->urls->opened,
                 QList<QUrl>{QUrl(server().origin() + u"/static/khata/?do=home&from=delivery"_s)});

        // Same registry, signals, folders, clock and origin as the rig's link, so the failing
        // opener is the one difference that can turn the result into false.
        NoOpener nothing;
        VelkLink withoutBrowser(m_rig->registry, m_rig->signals, *m_rig->device->folders,
                                *m_rig->device->clock, nothing, server().origin());
        QVERIFY(!withoutBrowser.openVelkApp(builtInVelkApps().first()));
    }

    // The shared profile

    void sharingWritesTheKnownKeysTrimmedThenWhenAndWho() {
        // One entry for each rule: the name is trimmed, dob and mobile are dropped as empty or
        // blank, nickname as an unknown key, and the _at and _by passed in give way to the link's
        // own.
        const VelkProfile values{{u"name"_s, u"  Asha Verma "_s}, {u"dob"_s, QString()},
                                 {u"mobile"_s, u"   "_s},         {u"vehicle"_s, u"KA 01 AB 1234"_s},
                                 {u"facing"_s, u"East"_s},        {u"_at"_s, u"1"_s},
                                 {u"_by"_s, u"shop"_s},           {u"nickname"_s, u"Ashu"_s}};
        QCOMPARE(link().shareVelkProfile(values), 20); // the built-in catalogue less this app
        // The fake clock stands still, so the time written can be worked out here. It is stored as
        // text in quotes, not as a number, and the comparison of bytes also fixes the order of the
        // keys.
        const qint64 at = m_rig->device->clock->now.toMSecsSinceEpoch();
        QCOMPARE(
            profileBytes(),
            QByteArray(
                "{\"name\":\"Asha Verma\",\"vehicle\":\"KA 01 AB 1234\",\"facing\":\"East\",\"_at\":\"") +
                QByteArray::number(at) + "\",\"_by\":\"delivery\"}");
        // Read back as every sibling reads it.
        QCOMPARE(link().loadVelkProfile(), (VelkProfile{{u"name"_s, u"Asha Verma"_s},
                                                        {u"vehicle"_s, u"KA 01 AB 1234"_s},
                                                        {u"facing"_s, u"East"_s},
                                                        {u"_at"_s, QString::number(at)},
                                                        {u"_by"_s, u"delivery"_s}}));
    }

    void aShareReplacesTheWholeFile() {
        // Longer than what replaces it, so a file written over without being cut would show a
        // leftover tail. The business key must vanish too, since sharing does not merge.
        writeProfile(
            QByteArray("{\"name\":\"Someone with a much longer name than this\",\"business\":\"Old Shop\"}"));
        QCOMPARE(link().shareVelkProfile({{u"name"_s, u"Ravi"_s}}), 20);
        QVERIFY(profileBytes().startsWith("{\"name\":\"Ravi\",\"_at\":\""));
        QVERIFY(profileBytes().endsWith("\"_by\":\"delivery\"}"));
        // A temporary file left beside the profile would appear in this list.
        QCOMPARE(QDir(QFileInfo(profilePath()).absolutePath()).entryList(QDir::Files),
                 QStringList{u"profile.json"_s});
    }

    void theNumberReachedFollowsTheCatalogue() {
        // The fetched list takes the place of the built-in one. This app is not in it, so the
        // result is 2 and not 1: the count leaves this app out where it is listed, it does not
        // simply subtract one.
        server().on("GET", u"/static/velk-apps.json"_s,
                    ScriptedReply::json(200, QByteArray("{\"apps\":[{\"id\":\"shop\"},{\"id\":\"chat\"}]}")));
        QVERIFY(await(m_rig->registry.refreshVelkRegistry()));
        QCOMPARE(link().shareVelkProfile({{u"name"_s, u"Asha"_s}}), 2); // shop and chat
    }

    void aProfileThatCannotBeWrittenReachesNobody_data() {
        QTest::addColumn<bool>("noFolder");
        QTest::newRow("no per-user folder") << true;
        QTest::newRow("the folder is a file") << false;
    }
    void aProfileThatCannotBeWrittenReachesNobody() {
        QFETCH(bool, noFolder);
        if (noFolder) {
            m_rig->device->folders->roamingMissing = true;
        } else {
            // A plain file now has the name the folder needs, so the folder cannot be created.
            // Sharing must then report 0 and reading must find nothing, both without failing.
            QFile blocker(m_rig->device->folders->roamingAppData() + u"/KALIVO"_s);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QCOMPARE(link().shareVelkProfile({{u"name"_s, u"Asha"_s}}), 0);
        QVERIFY(link().loadVelkProfile().isEmpty());
    }

    void theFileIsReadAsTexts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<VelkProfile>("expected");
        QTest::newRow("a number") << QByteArray("{\"bearing\": 45}") << VelkProfile{{u"bearing"_s, u"45"_s}};
        QTest::newRow("every kind") << QByteArray("{\"name\":\"Asha\",\"plot_l\":40.5,\"ok\":true,\"no\":"
                                                  "false,\"gone\":null,\"_by\":\"shop\"}")
                                    << VelkProfile{{u"name"_s, u"Asha"_s}, {u"plot_l"_s, u"40.5"_s},
                                                   {u"ok"_s, u"true"_s},   {u"no"_s, u"false"_s},
                                                   {u"gone"_s, QString()}, {u"_by"_s, u"shop"_s}};
        QTest::newRow("an array") << QByteArray("[{\"name\":\"Asha\"}]") << VelkProfile{};
        QTest::newRow("nothing") << QByteArray() << VelkProfile{};
        QTest::newRow("torn") << QByteArray("{\"name\":\"As") << VelkProfile{};
        QTest::newRow("not UTF-8") << QByteArray("{\"name\":\"Ash\xe1\"}") << VelkProfile{};
        // Another app may write anything there: a file far larger than a profile is not read.
        QTest::newRow("larger than any profile")
            << QByteArray("{\"name\":\"Asha\",\"pad\":\"" + QByteArray(VelkCeiling::profile, 'x') + "\"}")
            << VelkProfile{};
    }
    void theFileIsReadAsTexts() {
        QFETCH(QByteArray, bytes);
        QFETCH(VelkProfile, expected);
        writeProfile(bytes);
        QCOMPARE(link().loadVelkProfile(), expected);
    }

    // Unlike the empty file among the rows above, here there is nothing to open at all.
    void noFileIsAnEmptyProfile() { QVERIFY(link().loadVelkProfile().isEmpty()); }

    // Link texts

    void linkTextsComeFromTheTableThenTheCatalogue_data() {
        // The rows go down the order of lookup: the link table first, then the general catalogue,
        // as for "Sign in" in Hindi, and last the text itself, as for "Unheard of", which neither
        // has.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << u"en"_s << u"KALIVO apps"_s << u"KALIVO apps"_s;
        QTest::newRow("ne, the twelfth") << u"ne"_s << u"KALIVO apps"_s << u"KALIVO एप्स"_s;
        QTest::newRow("hi, the first") << u"hi"_s << u"KALIVO apps"_s << u"KALIVO ऐप्स"_s;
        QTest::newRow("sa, from the catalogue") << u"sa"_s << u"KALIVO apps"_s << u"KALIVO अनुप्रयोगाः"_s;
        QTest::newRow("hi, no row") << u"hi"_s << u"Sign in"_s << u"साइन इन करें"_s;
        QTest::newRow("ta, nowhere") << u"ta"_s << u"Unheard of"_s << u"Unheard of"_s;
    }
    void linkTextsComeFromTheTableThenTheCatalogue() {
        QFETCH(QString, lang);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        appLang().set(lang);
        QCOMPARE(rt(text), expected);
    }

    // Gathers the titles, blurbs, labels and descriptions, then asks for them in each language but
    // English. A new section, field or app therefore needs its translations at once. A translation
    // spelled exactly like the English text fails as well, because it cannot be told from a
    // missing one.
    void everyTextShownThroughRtIsTranslatedEverywhere() {
        QStringList texts;
        for (const VelkSection &section : velkSections())
            texts << section.title << section.blurb;
        for (const VelkProfileKey &field : velkProfileKeys())
            texts << field.label;
        for (const VelkApp &app : builtInVelkApps())
            texts << app.about;
        for (const Language &language : languages()) {
            if (language.code == u"en"_s)
                continue;
            appLang().set(language.code);
            for (const QString &text : texts)
                QVERIFY2(rt(text) != text && !rt(text).isEmpty(), qPrintable(language.code + u": "_s + text));
        }
    }

    void anAppsOwnAboutTextComesFirst() {
        // A copy, so the built-in list stays as it is for other tests. The checks do not depend on
        // it being the ledger, only on its description having a Tamil translation in the table.
        VelkApp app = builtInVelkApps()[10]; // the ledger
        app.aboutT = {{u"hi"_s, u"दुकान का खाता"_s}, {u"ta"_s, QString()}};
        appLang().set(u"hi"_s);
        QCOMPARE(velkAbout(app), u"दुकान का खाता"_s);
        appLang().set(u"ta"_s); // empty: the table's translation of the English text
        QCOMPARE(velkAbout(app), rt(app.about));
        QVERIFY(velkAbout(app) != app.about);
        appLang().set(u"en"_s);
        QCOMPARE(velkAbout(app), app.about);
    }

    // A known key gives its label in the current language; an unknown one such as nickname comes
    // back as the key itself. In English the label still differs from the key, as "Bearing (°)"
    // does from bearing.
    void fieldNamesAreTranslatedLabels() {
        appLang().set(u"ta"_s);
        QCOMPARE(velkFieldName(u"vehicle"_s), u"வாகன எண்"_s);
        QCOMPARE(velkFieldName(u"nickname"_s), u"nickname"_s);
        appLang().set(u"en"_s);
        QCOMPARE(velkFieldName(u"bearing"_s), u"Bearing (°)"_s);
    }
};

// Supplies main() with an application object, which the event loop behind the awaits and delayed
// replies needs.
QTEST_MAIN(TestVelkLink)
#include "tst_velk_link.moc"
