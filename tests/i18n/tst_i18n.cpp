// Tests of translation: the lookup `t` with its fallbacks to English, the rules that drop a broken
// catalogue whole, the saved language at start and on change, the language table, and the translator
// that serves qsTr() of the views from the same catalogue.
#include "i18n/catalog_translator.h"
#include "i18n/i18n.h"
#include "support/await.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// The preference key that holds the chosen language code. The cases seed and inspect FakePrefs
// through it, so it has to be the same key that initI18n reads and setLang writes.
const QString appLangKey = QStringLiteral("app_lang");

// Hindi and Marathi with a few texts, an "en" member that must never be used, and a translation of
// the empty text that must never be shown.
const QByteArray sampleCatalog = R"({
    "hi": {"Start route": "रूट शुरू करें", "Deliveries": "डिलीवरी", "": "खाली"},
    "mr": {"Start route": "मार्ग सुरू करा"},
    "en": {"Start route": "Begin the route", "": "empty"}
})";

// Must stay equal to the "hi" entry in sampleCatalog, since the lookup, listener and translator
// cases all compare against it.
QString hindiStart() {
    return QStringLiteral("रूट शुरू करें");
}
QString marathiStart() {
    return QStringLiteral("मार्ग सुरू करा");
}

} // namespace

class TestI18n : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lookup_data();
    void lookup();
    void emptyTextIsEmptyInEveryLanguage();
    void reloadingReplacesTheTextsInUse();

    void brokenCatalogIsDroppedWhole_data();
    void brokenCatalogIsDroppedWhole();
    void nonTextTranslationTakesItsTextForm_data();
    void nonTextTranslationTakesItsTextForm();

    void startLanguageFromTheSavedValue_data();
    void startLanguageFromTheSavedValue();
    void setLangChoosesTellsAndSaves_data();
    void setLangChoosesTellsAndSaves();
    void listenersSeeTheNewLanguage();
    void failingStoreIsIgnored();
    void shippedCatalogueServesTheStartAndEveryChange_data();
    void shippedCatalogueServesTheStartAndEveryChange();

    void languageTable();
    void translatorServesTheViews_data();
    void translatorServesTheViews();
};

// Gives every row the same start: English chosen and sampleCatalog loaded. If a check fails in
// here, Qt Test skips the row's test body instead of running it on the wrong texts.
void TestI18n::init() {
    appLang().set(QStringLiteral("en"));
    QVERIFY(loadCatalog(sampleCatalog));
}

void TestI18n::cleanup() {
    // Both are process-wide: leave nothing behind for the next case.
    appLang().set(QStringLiteral("en"));
    // Needed because some cases end with other texts loaded: reloadingReplacesTheTextsInUse leaves
    // a catalogue with one Hindi text, and brokenCatalogIsDroppedWhole leaves none at all.
    QVERIFY(loadCatalog(sampleCatalog));
}

void TestI18n::lookup_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString start = QStringLiteral("Start route");
    const QString signOut = QStringLiteral("Sign out");
    QTest::newRow("hi, known") << QStringLiteral("hi") << start << hindiStart();
    QTest::newRow("hi, another known")
        << QStringLiteral("hi") << QStringLiteral("Deliveries") << QStringLiteral("डिलीवरी");
    // "Sign out" stands in no language of sampleCatalog, so the expected value is the source text
    // itself.
    QTest::newRow("hi, missing falls back to English") << QStringLiteral("hi") << signOut << signOut;
    QTest::newRow("mr, known") << QStringLiteral("mr") << start << marathiStart();
    // The fallback goes straight to English and never through another language: "Deliveries" has a
    // Hindi text, yet Marathi must not borrow it.
    QTest::newRow("mr, known only in hi")
        << QStringLiteral("mr") << QStringLiteral("Deliveries") << QStringLiteral("Deliveries");
    QTest::newRow("en ignores the en member") << QStringLiteral("en") << start << start;
    // Tamil is in the language table but has no member in sampleCatalog, so a whole missing
    // language must act like a missing text.
    QTest::newRow("language without texts (ta)") << QStringLiteral("ta") << start << start;
    QTest::newRow("lookup is exact (case)")
        << QStringLiteral("hi") << QStringLiteral("start route") << QStringLiteral("start route");
}

void TestI18n::lookup() {
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The catalogue was loaded in init() while English was chosen, so this also shows that
    // changing the language needs no reload.
    appLang().set(language);
    QCOMPARE(t(text), expected);
}

// sampleCatalog maps the empty text to a word under both "hi" and "en", so a plain lookup would
// return that word. Looping over languages() also covers the languages that have no texts.
void TestI18n::emptyTextIsEmptyInEveryLanguage() {
    for (const Language &language : languages()) {
        appLang().set(language.code);
        // A null QString and an empty, non-null one are different values in Qt, so both are tried.
        QVERIFY2(t(QString()).isEmpty(), qPrintable(language.code));
        QVERIFY2(t(QStringLiteral("")).isEmpty(), qPrintable(language.code));
    }
}

void TestI18n::reloadingReplacesTheTextsInUse() {
    appLang().set(QStringLiteral("hi"));
    QCOMPARE(t(QStringLiteral("Start route")), hindiStart());

    // The language stays; its texts now come from the new catalogue, and the old ones are gone.
    QVERIFY(loadCatalog(R"({"hi": {"Deliveries": "आज की डिलीवरी"}})"));
    // "Deliveries" was known before as well, but with another translation, so this fails if the
    // new text does not replace the old one. The next check covers a text that the new catalogue
    // no longer has.
    QCOMPARE(t(QStringLiteral("Deliveries")), QStringLiteral("आज की डिलीवरी"));
    QCOMPARE(t(QStringLiteral("Start route")), QStringLiteral("Start route"));
}

void TestI18n::brokenCatalogIsDroppedWhole_data() {
    QTest::addColumn<QByteArray>("json");

    // The broken member comes after a good one, so a half-loaded catalogue would show.
    const QByteArray good = R"("hi": {"Start route": "रूट शुरू करें"})";
    // The pieces join to {"hi": {...}, "mr": [...]}, which is valid JSON. Only the kind of the
    // "mr" value is wrong, so the refusal cannot come from the parser.
    QTest::newRow("a language is a list") << "{" + good + R"(, "mr": ["Start route", "मार्ग सुरू करा"]})";
    QTest::newRow("a language is a text") << "{" + good + R"(, "mr": "मार्ग सुरू करा"})";
    QTest::newRow("a language is null") << "{" + good + R"(, "mr": null})";
    QTest::newRow("a language is a number") << "{" + good + R"(, "mr": 3})";
    // The order is reversed here: the broken member comes first, so a loader that skipped it and
    // went on to the good one would be caught.
    QTest::newRow("the first language is broken") << R"({"mr": [], )" + good + "}";
    QTest::newRow("the chosen language is broken") << QByteArray(R"({"hi": ["Start route", "रूट शुरू करें"]})");
    QTest::newRow("not JSON") << "{" + good; // cut short
    // A complete, good object followed by more input. The loader must refuse it instead of
    // stopping at the closing brace.
    QTest::newRow("trailing junk") << "{" + good + "} x";
    QTest::newRow("empty input") << QByteArray();
    QTest::newRow("top level is a list") << "[{" + good + "}]";
    QTest::newRow("top level is a text") << QByteArray(R"("hi")");
}

void TestI18n::brokenCatalogIsDroppedWhole() {
    QFETCH(QByteArray, json);

    // Hindi is chosen before and after: neither the new texts nor the previous catalogue may show.
    appLang().set(QStringLiteral("hi"));
    // A refused load also clears the texts in use. "Start route" would show a leak from either
    // catalogue, while "Deliveries" is only in sampleCatalog, so it shows whether the previous one
    // survived.
    QVERIFY(!loadCatalog(json));
    // Going through every language also catches a Marathi text that was kept, which a check in
    // Hindi alone would miss.
    for (const Language &language : languages()) {
        appLang().set(language.code);
        QCOMPARE(t(QStringLiteral("Start route")), QStringLiteral("Start route"));
        QCOMPARE(t(QStringLiteral("Deliveries")), QStringLiteral("Deliveries"));
    }
}

// A language that is not an object spoils the catalogue, but a single translation of another kind
// does not: it is turned into text. Numbers and booleans keep their JSON spelling, and lists and
// objects become compact JSON.
void TestI18n::nonTextTranslationTakesItsTextForm_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole number") << QByteArray("42") << QStringLiteral("42");
    QTest::newRow("negative") << QByteArray("-7") << QStringLiteral("-7");
    QTest::newRow("fraction") << QByteArray("2.5") << QStringLiteral("2.5");
    QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
    QTest::newRow("list") << QByteArray(R"([1,"दो"])") << QStringLiteral(R"([1,"दो"])");
    QTest::newRow("object") << QByteArray(R"({"a":1})") << QStringLiteral(R"({"a":1})");
    // A missing translation shows the English text rather than an empty label.
    QTest::newRow("null shows English") << QByteArray("null") << QStringLiteral("Count");
    QTest::newRow("empty shows English") << QByteArray(R"("")") << QStringLiteral("Count");
}

void TestI18n::nonTextTranslationTakesItsTextForm() {
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    // The value is pasted in as raw JSON, so the row "42" loads {"hi": {"Count": 42}} with a real
    // number. That is why the row for an empty text carries its own quotes.
    QVERIFY(loadCatalog(R"({"hi": {"Count": )" + value + "}}"));
    appLang().set(QStringLiteral("hi"));
    QCOMPARE(t(QStringLiteral("Count")), expected);
}

// Only a text that exactly equals a code of the language table is taken. Everything else starts in
// English, including a code in capitals and a value that is not a text.
void TestI18n::startLanguageFromTheSavedValue_data() {
    QTest::addColumn<QVariant>("saved"); // an invalid QVariant: nothing saved
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing saved") << QVariant() << QStringLiteral("en");
    QTest::newRow("known code") << QVariant(QStringLiteral("ta")) << QStringLiteral("ta");
    QTest::newRow("last in the table") << QVariant(QStringLiteral("doi")) << QStringLiteral("doi");
    QTest::newRow("english") << QVariant(QStringLiteral("en")) << QStringLiteral("en");
    QTest::newRow("code outside the table") << QVariant(QStringLiteral("fr")) << QStringLiteral("en");
    QTest::newRow("wrong case") << QVariant(QStringLiteral("HI")) << QStringLiteral("en");
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << QStringLiteral("en");
    QTest::newRow("a number instead of a text") << QVariant::fromValue(qint64(2)) << QStringLiteral("en");
}

void TestI18n::startLanguageFromTheSavedValue() {
    QFETCH(QVariant, saved);
    QFETCH(QString, expected);

    FakePrefs prefs;
    // An invalid QVariant is left out of the store, so the first row tests an absent key and not a
    // key with an unusable value.
    if (saved.isValid())
        prefs.values.insert(appLangKey, saved);
    const QHash<QString, QVariant> before = prefs.values;

    testing::await(initI18n(prefs));
    QCOMPARE(appLang().code(), expected);
    // init() has already chosen English, so the rows that expect "en" would pass even if nothing
    // were read. This check rules that out.
    QVERIFY(prefs.reads.contains(appLangKey));
    // Start-up only reads: an unknown code stays saved as it was, for a later version that knows it.
    QCOMPARE(prefs.values, before);
}

void TestI18n::setLangChoosesTellsAndSaves_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // How many times `changed` must be emitted. It follows the code that ends up chosen, not the
    // code asked for.
    QTest::addColumn<int>("changes");

    QTest::newRow("known code") << QStringLiteral("en") << QStringLiteral("mr") << QStringLiteral("mr") << 1;
    QTest::newRow("between two languages")
        << QStringLiteral("hi") << QStringLiteral("kok") << QStringLiteral("kok") << 1;
    QTest::newRow("back to english") << QStringLiteral("hi") << QStringLiteral("en") << QStringLiteral("en")
                                     << 1;
    QTest::newRow("unknown code becomes english")
        << QStringLiteral("hi") << QStringLiteral("xx") << QStringLiteral("en") << 1;
    QTest::newRow("empty code becomes english")
        << QStringLiteral("ta") << QString() << QStringLiteral("en") << 1;
    // "xx" turns into "en", which is already chosen, so no signal may follow. The same "xx" asked
    // from Hindi does change the language and counts once.
    QTest::newRow("unknown code while english")
        << QStringLiteral("en") << QStringLiteral("xx") << QStringLiteral("en") << 0;
    QTest::newRow("the same code again")
        << QStringLiteral("mr") << QStringLiteral("mr") << QStringLiteral("mr") << 0;
}

void TestI18n::setLangChoosesTellsAndSaves() {
    QFETCH(QString, from);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QFETCH(int, changes);

    // Chosen before the spy exists, so the signal of this step is not counted in `changes`.
    appLang().set(from);
    FakePrefs prefs;
    QSignalSpy changed(&appLang(), &AppLang::changed);

    testing::await(setLang(prefs, code));
    QCOMPARE(appLang().code(), expected);
    QCOMPARE(changed.size(), changes);
    // Saved even when nothing changed, so the stored value is always a code of the table.
    QCOMPARE(prefs.values.value(appLangKey), QVariant(expected));
}

// Each entry is built inside the signal, as code=text. If the signal went out before the new
// language was in place, the first entry would be "en=Start route" instead of the Marathi one.
void TestI18n::listenersSeeTheNewLanguage() {
    // A view that redraws on `changed` must already get the new texts.
    QStringList seen;
    // Connected without a context object, so the lambda runs directly during the emission, at the
    // moment a view would ask for its texts.
    const auto connection = QObject::connect(&appLang(), &AppLang::changed, [&] {
        seen << appLang().code() + u'=' + t(QStringLiteral("Start route"));
    });
    FakePrefs prefs;
    testing::await(setLang(prefs, QStringLiteral("mr")));
    testing::await(setLang(prefs, QStringLiteral("hi")));
    testing::await(setLang(prefs, QStringLiteral("en")));
    // appLang() outlives this function while the lambda holds a reference to the local `seen`.
    // Without the disconnect, the next language change would write to a list that is gone.
    QObject::disconnect(connection);

    QCOMPARE(seen, QStringList({QStringLiteral("mr=") + marathiStart(), QStringLiteral("hi=") + hindiStart(),
                                QStringLiteral("en=Start route")}));
}

void TestI18n::failingStoreIsIgnored() {
    FakePrefs prefs;
    // Put in place before the store starts failing, so there is a valid code that initI18n would
    // choose if its read worked.
    prefs.values.insert(appLangKey, QStringLiteral("ta"));
    prefs.failing = true;

    testing::await(initI18n(prefs));
    QCOMPARE(appLang().code(), QStringLiteral("en"));

    // The choice still takes effect for this run; only saving it failed.
    QVERIFY(loadCatalog(sampleCatalog));
    testing::await(setLang(prefs, QStringLiteral("mr")));
    QCOMPARE(appLang().code(), QStringLiteral("mr"));
    QCOMPARE(t(QStringLiteral("Start route")), marathiStart());
    // Read from the fake's map directly, past the failing store: "ta" is still there, so the
    // choice of "mr" was not saved.
    QCOMPARE(prefs.values.value(appLangKey), QVariant(QStringLiteral("ta")));
}

void TestI18n::shippedCatalogueServesTheStartAndEveryChange_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("atStart");

    // Started in English the catalogue is read first when a language is chosen.
    QTest::newRow("started in english") << QString() << QStringLiteral("Sign in");
    QTest::newRow("started in tamil") << QStringLiteral("ta") << QStringLiteral("உள்நுழை");
}

void TestI18n::shippedCatalogueServesTheStartAndEveryChange() {
    QFETCH(QString, saved);
    QFETCH(QString, atStart);

    FakePrefs prefs;
    if (!saved.isEmpty())
        prefs.values.insert(appLangKey, saved);
    testing::await(initI18n(prefs));
    QCOMPARE(t(QStringLiteral("Sign in")), atStart);

    testing::await(setLang(prefs, QStringLiteral("hi")));
    QCOMPARE(t(QStringLiteral("Sign in")), QStringLiteral("साइन इन करें"));
    testing::await(setLang(prefs, QStringLiteral("en")));
    QCOMPARE(t(QStringLiteral("Sign in")), QStringLiteral("Sign in"));
    testing::await(setLang(prefs, QStringLiteral("ta")));
    QCOMPARE(t(QStringLiteral("Sign in")), QStringLiteral("உள்நுழை"));
}

// Fixes the codes and their order, because the lists are compared as a whole. Adding, removing or
// moving a language means changing this list too.
void TestI18n::languageTable() {
    const QStringList expected = {QStringLiteral("en"),  QStringLiteral("hi"), QStringLiteral("mr"),
                                  QStringLiteral("bn"),  QStringLiteral("te"), QStringLiteral("ta"),
                                  QStringLiteral("gu"),  QStringLiteral("kn"), QStringLiteral("ml"),
                                  QStringLiteral("pa"),  QStringLiteral("or"), QStringLiteral("as"),
                                  QStringLiteral("ne"),  QStringLiteral("sa"), QStringLiteral("mai"),
                                  QStringLiteral("kok"), QStringLiteral("doi")};
    QStringList codes;
    QStringList names;
    for (const Language &language : languages()) {
        codes << language.code;
        QVERIFY2(!language.name.isEmpty(), qPrintable(language.code));
        // Compared with the names seen so far, so a name used twice is reported at its second
        // place in the table.
        QVERIFY2(!names.contains(language.name), qPrintable(language.name));
        names << language.name;
    }
    QCOMPARE(codes, expected);
    QCOMPARE(names.first(), QStringLiteral("English"));
}

void TestI18n::translatorServesTheViews_data() {
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected"); // a null QString: "show the source"

    const QByteArray view("HomeShell");
    QTest::newRow("hi, known") << view << QStringLiteral("hi") << QByteArray("Start route") << hindiStart();
    QTest::newRow("hi, missing") << view << QStringLiteral("hi") << QByteArray("Sign out")
                                 << QStringLiteral("Sign out");
    QTest::newRow("mr, known") << view << QStringLiteral("mr") << QByteArray("Start route") << marathiStart();
    QTest::newRow("en, despite the en member")
        << view << QStringLiteral("en") << QByteArray("Start route") << QString();
    QTest::newRow("en, missing") << view << QStringLiteral("en") << QByteArray("Sign out") << QString();
    // The controls of the application's own style are its own too.
    QTest::newRow("hi, a control of the style")
        << QByteArray("BusyIndicator") << QStringLiteral("hi") << QByteArray("Start route") << hindiStart();
    // Qt's own texts are not the application's, even where the catalogue has the same words.
    QTest::newRow("hi, Qt's own context")
        << QByteArray("QPlatformTheme") << QStringLiteral("hi") << QByteArray("Start route") << QString();
    QTest::newRow("hi, no context") << QByteArray() << QStringLiteral("hi") << QByteArray("Start route")
                                    << QString();
}

void TestI18n::translatorServesTheViews() {
    QFETCH(QByteArray, context);
    QFETCH(QString, language);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);

    CatalogTranslator translator;
    QVERIFY(!translator.isEmpty()); // Qt installs no translator that calls itself empty
    QVERIFY(QCoreApplication::installTranslator(&translator));
    appLang().set(language);

    // An empty context is passed as a null pointer, so the translator has to cope with null and
    // not only with an empty name.
    const char *asked = context.isEmpty() ? nullptr : context.constData();
    // Asked directly first, because QCoreApplication::translate() replaces a null answer with the
    // source and would hide the difference between null and a returned source.
    const QString direct = translator.translate(asked, source.constData(), nullptr, -1);
    QCOMPARE(direct.isNull(), expected.isNull()); // an empty, non-null text would blank the label
    QCOMPARE(direct, expected);
    // What qsTr() in a view ends up with.
    const QString shown = QCoreApplication::translate(asked, source.constData());
    QCOMPARE(shown, expected.isNull() ? QString::fromUtf8(source) : expected);

    QVERIFY(QCoreApplication::removeTranslator(&translator));
}

// Creates a QCoreApplication without a GUI. The translator case needs that object, since
// translators are installed on it.
QTEST_GUILESS_MAIN(TestI18n)
#include "tst_i18n.moc"
