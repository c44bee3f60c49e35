// Tests of SqlitePrefs, the preference store on disk: values of both kinds round-trip and outlive the
// process's handle on the file, a damaged file is set aside rather than crashing the start, and a place
// where no database can live is reported as PrefsError.
#include "platform/sqlite_prefs.h"

#include <limits>
#include <memory>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The same seed gives the same bytes on every run, so a failing row can be repeated; rows use
// different seeds to get different junk.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A file that cannot be opened reads like an empty one, so callers compare with content that is
// not empty, or check the size.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The file is closed on return, so a store opened next sees all the
// bytes.
bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The bytes of a real store spread over many pages; closing it moves everything into the main file.
QByteArray realDatabase(const QString &path) {
    {
        // The inner scope destroys the store before the file is read; read earlier, the main file
        // might lack some of the data.
        SqlitePrefs prefs(path);
        // 24 values of 4000 characters, from 'a' to 'x', make 96,000 characters, well over the
        // 65,536 bytes that the damage rows ask for.
        for (int i = 0; i < 24; ++i)
            prefs.setString(QStringLiteral("key %1").arg(i), QString(4000, QChar(u'a' + i)));
    }
    return readAll(path);
}

// A damaged store is reported in the log, both what was wrong and where the file went.
void expectMovedAsideWarnings() {
    // Call this before the store is opened: the messages must be announced ahead, and an announced
    // message that never comes fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^preference store unusable")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved aside to")));
}

} // namespace

// Most tests write through one SqlitePrefs in an inner scope, let it close, and check through a
// second one on the same path, so that what they read came from disk. The tests of damage put
// foreign bytes at that path first and look at movedAside(); those of an impossible place expect
// the constructor to throw.
class TestSqlitePrefs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and again before each data row, so no row sees the file
    // of another.
    void init();

    void textValues_data();
    void textValues();
    void wholeNumbers_data();
    void wholeNumbers();
    void missingOrOtherKindReadsAsNothing();
    void overwriteReplacesTheValueAndItsKind();
    void removeDeletesForGood();
    void keysAreFoundByTheirBeginning();
    void writeIsOnDiskWhenTheCallReturns();

    void brokenFileIsMovedAside_data();
    void brokenFileIsMovedAside();
    void brokenAgainIsMovedAsideAgain();
    void noPlaceForADatabaseThrows();
    void folderInPlaceOfTheFileThrowsAndStays();

private:
    // Held by pointer so that init() can swap in a new folder; the old one is deleted with its
    // files at that moment.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSqlitePrefs::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only a name so far: no file is there until a test writes one or opens a store.
    m_path = m_dir->filePath(QStringLiteral("prefs.sqlite"));
}

void TestSqlitePrefs::textValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QStringLiteral("api_base") << QStringLiteral("https://example.invalid/v1");
    // The case that tells an empty text from a key that was never set.
    QTest::newRow("empty value") << QStringLiteral("note") << QString();
    QTest::newRow("hindi") << QStringLiteral("greeting") << QStringLiteral("नमस्ते, डिलीवरी तैयार है");
    QTest::newRow("emoji") << QStringLiteral("mood") << QStringLiteral("🚚📦✅");
    QTest::newRow("em dash") << QStringLiteral("title") << QStringLiteral("Route 7 — Andheri");
    QTest::newRow("non-ascii key") << QStringLiteral("भाषा—🗺") << QStringLiteral("hi");
    // The key is itself SQL; it has to be kept as plain data and come back like any other key.
    QTest::newRow("quotes and control characters")
        << QStringLiteral("sql'; DROP TABLE prefs; --") << QStringLiteral("line 1\nline 2\t\"quoted\"");
    QTest::newRow("long") << QStringLiteral("blob") << QString(100000, u'z');
}

void TestSqlitePrefs::textValues() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    {
        SqlitePrefs prefs(m_path);
        prefs.setString(key, value);
        QCOMPARE(prefs.getString(key), std::optional<QString>(value));
    }
    SqlitePrefs reopened(m_path);
    // Nothing moved aside means that the file was accepted as a healthy store, not replaced by a
    // fresh one.
    QVERIFY(reopened.movedAside().isEmpty());
    const std::optional<QString> read = reopened.getString(key);
    QVERIFY(read.has_value()); // an empty text is a value, not a missing key
    QCOMPARE(*read, value);
}

void TestSqlitePrefs::wholeNumbers_data() {
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-1);
    // 2 to the power 40 has only zeros in its low 32 bits, so a value cut to 32 bits would come
    // back as 0.
    QTest::newRow("beyond 32 bits") << (qint64(1) << 40);
    // A detour through a double would round this one up to 2 to the power 63, which no longer
    // fits.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void TestSqlitePrefs::wholeNumbers() {
    QFETCH(qint64, value);
    const QString key = QStringLiteral("number");
    {
        SqlitePrefs prefs(m_path);
        prefs.setInt(key, value);
        QCOMPARE(prefs.getInt(key), std::optional<qint64>(value));
    }
    SqlitePrefs reopened(m_path);
    QCOMPARE(reopened.getInt(key), std::optional<qint64>(value));
}

void TestSqlitePrefs::missingOrOtherKindReadsAsNothing() {
    SqlitePrefs prefs(m_path);
    prefs.setString(QStringLiteral("digits"), QStringLiteral("42"));
    prefs.setInt(QStringLiteral("count"), 42);

    // No conversion between kinds: the text "42" is not a number to getInt(), nor is the number 42
    // a text to getString().
    QCOMPARE(prefs.getInt(QStringLiteral("digits")), std::nullopt);
    QCOMPARE(prefs.getString(QStringLiteral("count")), std::nullopt);
    QCOMPARE(prefs.getString(QStringLiteral("absent")), std::nullopt);
    QCOMPARE(prefs.getInt(QStringLiteral("absent")), std::nullopt);
    // Keys are exact: no case folding, no trimming.
    QCOMPARE(prefs.getString(QStringLiteral("Digits")), std::nullopt);
    QCOMPARE(prefs.getString(QStringLiteral("digits ")), std::nullopt);
}

void TestSqlitePrefs::overwriteReplacesTheValueAndItsKind() {
    {
        SqlitePrefs prefs(m_path);
        prefs.setString(QStringLiteral("a"), QStringLiteral("first"));
        prefs.setString(QStringLiteral("a"), QStringLiteral("second"));
        // "b" goes from text to number and "c" from number to text: a key holds one value,
        // whatever its kind, so the old one must not linger beside the new.
        prefs.setString(QStringLiteral("b"), QStringLiteral("text"));
        prefs.setInt(QStringLiteral("b"), 7);
        prefs.setInt(QStringLiteral("c"), 1);
        prefs.setString(QStringLiteral("c"), QStringLiteral("now text"));
    }
    SqlitePrefs prefs(m_path);
    QCOMPARE(prefs.getString(QStringLiteral("a")), std::optional<QString>(QStringLiteral("second")));
    QCOMPARE(prefs.getString(QStringLiteral("b")), std::nullopt);
    QCOMPARE(prefs.getInt(QStringLiteral("b")), std::optional<qint64>(7));
    QCOMPARE(prefs.getInt(QStringLiteral("c")), std::nullopt);
    QCOMPARE(prefs.getString(QStringLiteral("c")), std::optional<QString>(QStringLiteral("now text")));
}

void TestSqlitePrefs::removeDeletesForGood() {
    {
        SqlitePrefs prefs(m_path);
        prefs.setString(QStringLiteral("token_hint"), QStringLiteral("x"));
        prefs.setInt(QStringLiteral("launches"), 3);
        prefs.setString(QStringLiteral("kept"), QStringLiteral("y"));
        prefs.remove(QStringLiteral("token_hint"));
        // remove() takes no kind, so the same call has to delete a number as well as a text.
        prefs.remove(QStringLiteral("launches"));
        prefs.remove(QStringLiteral("never set")); // not an error
        QCOMPARE(prefs.getString(QStringLiteral("token_hint")), std::nullopt);
    }
    SqlitePrefs prefs(m_path);
    QCOMPARE(prefs.getString(QStringLiteral("token_hint")), std::nullopt);
    QCOMPARE(prefs.getInt(QStringLiteral("launches")), std::nullopt);
    QCOMPARE(prefs.getString(QStringLiteral("kept")), std::optional<QString>(QStringLiteral("y")));
}

// Only keys that begin with the very characters given: no character of the prefix works as a
// pattern, and a prefix in another script or with an emoji is compared exactly.
void TestSqlitePrefs::keysAreFoundByTheirBeginning() {
    SqlitePrefs prefs(m_path);
    for (const char *key :
         {"velk.places.closed.a", "velk.places.closed.%", "velk.places.closedX", "velk.places.en",
          "velkXplaces.closed.b", "velk.places.closed.भाषा", "VELK.PLACES.CLOSED.c"})
        prefs.setString(QString::fromUtf8(key), QStringLiteral("2026-12-16"));
    // A number among the texts: the search goes by key alone and must find this one too.
    prefs.setInt(QStringLiteral("velk.places.closed.n"), 1);
    QStringList found = prefs.keysStartingWith(QStringLiteral("velk.places.closed."));
    // Sorted because the test does not depend on the order in which the store lists keys.
    found.sort();
    // Left out are "closedX" and "en", which lack the full beginning, "velkX", where a dot would
    // have to match any character, and the key in capitals, where case would have to be ignored.
    QCOMPARE(found, (QStringList{
                        QStringLiteral("velk.places.closed.%"), QStringLiteral("velk.places.closed.a"),
                        QStringLiteral("velk.places.closed.n"), QStringLiteral("velk.places.closed.भाषा")}));
    // As a pattern, % would match all four keys found above; as a character it matches one.
    QCOMPARE(prefs.keysStartingWith(QStringLiteral("velk.places.closed.%")),
             QStringList{QStringLiteral("velk.places.closed.%")});
    QCOMPARE(prefs.keysStartingWith(QStringLiteral("velk.places.closed.भा")),
             QStringList{QStringLiteral("velk.places.closed.भाषा")});
    QCOMPARE(prefs.keysStartingWith(QStringLiteral("nothing.")), QStringList());
    // Every key begins with the empty text: seven texts and one number make 8.
    QCOMPARE(prefs.keysStartingWith(QString()).size(), 8);
}

void TestSqlitePrefs::writeIsOnDiskWhenTheCallReturns() {
    // The writer stays open throughout: nothing may wait for a close or a later flush.
    SqlitePrefs writer(m_path);
    writer.setString(QStringLiteral("app_lang"), QStringLiteral("mr"));
    writer.setInt(QStringLiteral("last_sync"), 1765875600);
    writer.setString(QStringLiteral("gone"), QStringLiteral("soon"));
    writer.remove(QStringLiteral("gone"));

    // A second handle on the same file, opened while the writer still holds its own.
    SqlitePrefs reader(m_path);
    QCOMPARE(reader.getString(QStringLiteral("app_lang")), std::optional<QString>(QStringLiteral("mr")));
    QCOMPARE(reader.getInt(QStringLiteral("last_sync")), std::optional<qint64>(1765875600));
    QCOMPARE(reader.getString(QStringLiteral("gone")), std::nullopt);

    // The reader was open before this write, so it must not answer from values it took in earlier.
    writer.setString(QStringLiteral("app_lang"), QStringLiteral("ta"));
    QCOMPARE(reader.getString(QStringLiteral("app_lang")), std::optional<QString>(QStringLiteral("ta")));
}

void TestSqlitePrefs::brokenFileIsMovedAside_data() {
    QTest::addColumn<QByteArray>("content");

    // Qt Test fills the table before it calls init() for the rows, so the model database gets a
    // folder of its own.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QByteArray real = realDatabase(scratch.filePath(QStringLiteral("model.sqlite")));
    // Guards the rows below: the half cut and the garbled stretch must both fall inside real
    // content.
    QVERIFY(real.size() > 16 * 4096);
    QVERIFY(real.startsWith("SQLite format 3"));

    QTest::newRow("random bytes") << randomBytes(8192, 1);
    QTest::newRow("a few bytes") << QByteArray("junk");
    QTest::newRow("text file") << QByteArray("app_lang=hi\nlast_sync=12\n").repeated(100);
    // The first 100 bytes are the whole header of an SQLite file, so this one looks right at its
    // start; with the 8092 bytes of junk it is 8192 long.
    QTest::newRow("database header then junk") << real.left(100) + randomBytes(8092, 2);
    QTest::newRow("truncated database") << real.left(real.size() / 2);
    // Shorter than the 100-byte header, though it still starts with the right signature.
    QTest::newRow("cut inside the header") << real.left(60);

    QByteArray garbled = real;
    // Overwrites bytes 8192 to 24575 with as many others. Header and length stay right, so the
    // damage shows only to a store that looks further into the file when it opens.
    garbled.replace(2 * 4096, 4 * 4096, randomBytes(4 * 4096, 3));
    QTest::newRow("garbled pages") << garbled;
}

void TestSqlitePrefs::brokenFileIsMovedAside() {
    QFETCH(QByteArray, content);
    QVERIFY(writeAll(m_path, content));
    // Announced before the constructor runs, since the file is moved while the store opens.
    expectMovedAsideWarnings();

    // Outlives the scope, to look at the moved file again after the new store was used and
    // reopened.
    QString aside;
    {
        SqlitePrefs prefs(m_path);
        aside = prefs.movedAside();
        QVERIFY(!aside.isEmpty());
        QVERIFY(aside != m_path);
        QVERIFY(QFile::exists(aside));
        QCOMPARE(readAll(aside), content); // kept as it was, for a look later

        // The fresh store works and starts empty.
        QCOMPARE(prefs.getString(QStringLiteral("key 1")), std::nullopt);
        prefs.setString(QStringLiteral("app_lang"), QStringLiteral("bn"));
        prefs.setInt(QStringLiteral("launches"), 1);
    }
    // No warnings are announced here: the replacement has to open as an ordinary store.
    SqlitePrefs reopened(m_path);
    QVERIFY(reopened.movedAside().isEmpty());
    QCOMPARE(reopened.getString(QStringLiteral("app_lang")), std::optional<QString>(QStringLiteral("bn")));
    QCOMPARE(reopened.getInt(QStringLiteral("launches")), std::optional<qint64>(1));
    QCOMPARE(readAll(aside), content);
}

void TestSqlitePrefs::brokenAgainIsMovedAsideAgain() {
    // Two damaged files in a row (in practice within the same second) each get their own place aside.
    QStringList asides;
    for (const QByteArray &content : {QByteArray("first junk"), QByteArray("second junk")}) {
        QVERIFY(writeAll(m_path, content));
        expectMovedAsideWarnings();
        // Destroyed at the end of each round, so the next junk is written over a file that this
        // store no longer holds.
        SqlitePrefs prefs(m_path);
        QVERIFY(QFile::exists(prefs.movedAside()));
        QCOMPARE(readAll(prefs.movedAside()), content);
        asides << prefs.movedAside();
    }
    QVERIFY(asides.at(0) != asides.at(1));
    // Different names are not enough: the second move must also have left the first file's bytes
    // alone.
    QCOMPARE(readAll(asides.at(0)), QByteArray("first junk"));
}

void TestSqlitePrefs::noPlaceForADatabaseThrows() {
    // A regular file where the folder of the database should be.
    const QString blocker = m_dir->filePath(QStringLiteral("support"));
    QVERIFY(writeAll(blocker, "not a folder"));
    const QString path = blocker + QStringLiteral("/prefs.sqlite");

    // Braces matter here: as a statement, SqlitePrefs(path) would declare a variable called path
    // instead of opening the store.
    QVERIFY_THROWS_EXCEPTION(PrefsError, SqlitePrefs{path});
    QCOMPARE(readAll(blocker), QByteArray("not a folder"));
}

void TestSqlitePrefs::folderInPlaceOfTheFileThrowsAndStays() {
    // A folder is not a damaged database: it is nothing the store may move or replace.
    QVERIFY(QDir().mkpath(m_path));
    // A file inside shows whether the folder was emptied or replaced, which its mere existence
    // would not.
    QVERIFY(writeAll(m_path + QStringLiteral("/keep.txt"), "mine"));

    QVERIFY_THROWS_EXCEPTION(PrefsError, SqlitePrefs{m_path});
    QCOMPARE(readAll(m_path + QStringLiteral("/keep.txt")), QByteArray("mine"));
}

QTEST_GUILESS_MAIN(TestSqlitePrefs)
#include "tst_sqlite_prefs.moc"
