// Money and time texts: rupee amounts with Indian grouping, numbers read from the service's JSON
// values, and clock times and dates in Indian Standard Time, the same in every device time zone
// (this program runs under two of them).
#include "data/money.h"

#include <cmath>
#include <limits>
#include <QTest>

// Checks the text and number helpers of the money header as tables of input and expected result.
// Each table is filled by a slot whose name ends in _data, and Qt Test then runs the slot of the
// same name without that ending once for every row, handing it the row's values through QFETCH.
// The slots without a table check the moment behind a shown time, values that are not texts, and
// texts that name no zone. The slots share no state, so they can run in any order.
class TestMoney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moneyWritesRupeesWithIndianGrouping_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // The parameter x turns integer literals such as 5 into double before they are streamed,
        // because a row's values must have exactly the column's type.
        const auto row = [](const char *name, double x, const char16_t *text) {
            QTest::newRow(name) << x << QString::fromUtf16(text);
        };
        row("0", 0, u"₹0");
        row("5", 5, u"₹5");
        row("0.1", 0.1, u"₹0.10");
        row("12.5", 12.5, u"₹12.50");
        row("99.99", 99.99, u"₹99.99");
        // Rounding comes before the choice of format: 999.999 rounds to 1000.00, which then gains
        // a comma and loses its zero paise.
        row("999.999", 999.999, u"₹1,000");
        row("1234", 1234, u"₹1,234");
        row("12345", 12345, u"₹12,345");
        row("123456", 123456, u"₹1,23,456");
        row("100000", 100000, u"₹1,00,000");
        // The last three digits form one group and the digits before them go in pairs: 1234567
        // splits into 12, 34 and 567.
        row("1234567.891", 1234567.891, u"₹12,34,567.89");
        row("12345678", 12345678, u"₹1,23,45,678");
        row("-250", -250, u"-₹250");
        row("-1234.5", -1234.5, u"-₹1,234.50");
        // The sign follows the value before rounding: -0.004 is below zero and keeps its minus
        // although it rounds to 0. The negative zero row below equals zero and gets none.
        row("-0.004", -0.004, u"-₹0");
        // Beyond the table: negative zero, exact ties (only eighths can be one) going up, values
        // stored just beside a tie, big amounts.
        row("negative zero", -0.0, u"₹0");
        // Rounding half to even would give 0.12 here, so this row tells the two rules apart. The
        // 2.375 row cannot, since both rules give 2.38.
        row("tie .125 goes up", 0.125, u"₹0.13");
        row("tie .375 goes up", 2.375, u"₹2.38");
        // Multiplying by 100 first would go wrong here: 0.995 * 100 comes out as exactly 99.5 in
        // double, which rounds to 100 and would print ₹1.
        row("0.995 is stored just below a tie", 0.995, u"₹0.99");
        row("tie .875 goes up", 99.875, u"₹99.88");
        row("999.995 is stored just above a tie", 999.995, u"₹1,000");
        row("negative tie", -1.125, u"-₹1.13");
        row("tie .625 goes up in lakhs", 123456.625, u"₹1,23,456.63");
        row("crores", 123456789012.0, u"₹1,23,45,67,89,012");
        // 999 and 1000 stand on both sides of the first comma.
        row("999", 999, u"₹999");
        row("1000", 1000, u"₹1,000");
    }
    void moneyWritesRupeesWithIndianGrouping() {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(money(x), text);
    }

    void moneyOfANonFiniteValueIsAFixedText_data() {
        QTest::addColumn<double>("x");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    }
    void moneyOfANonFiniteValueIsAFixedText() {
        QFETCH(double, x);
        // Negative infinity gets the same text as the others, without a minus sign.
        QCOMPARE(money(x), QStringLiteral("₹—"));
    }

    void toDReadsNumbersFromAnyJsonValue_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("number");
        QTest::newRow("integer") << QByteArray("12") << 12.0;
        QTest::newRow("real") << QByteArray("-3.25") << -3.25;
        QTest::newRow("numeric text") << QByteArray("\"12.5\"") << 12.5;
        QTest::newRow("text with spaces") << QByteArray("\" 7 \"") << 7.0;
        QTest::newRow("plus sign") << QByteArray("\"+4\"") << 4.0;
        QTest::newRow("exponent") << QByteArray("\"1e3\"") << 1000.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("empty text") << QByteArray("\"\"") << 0.0;
        QTest::newRow("not a number") << QByteArray("\"abc\"") << 0.0;
        // The whole text has to be a number; a leading 12 is not taken from it.
        QTest::newRow("number then text") << QByteArray("\"12abc\"") << 0.0;
        QTest::newRow("true") << QByteArray("true") << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << 0.0;
        QTest::newRow("record") << QByteArray("{\"a\":1}") << 0.0;
    }
    void toDReadsNumbersFromAnyJsonValue() {
        QFETCH(QByteArray, json);
        QFETCH(double, number);
        // Json::parse throws on malformed input, so each row must be valid JSON, and a text row
        // carries its own quotes. QCOMPARE allows doubles a relative tolerance, which leaves none
        // at 0.0: those rows need an exact zero.
        QCOMPARE(toD(Json::parse(json.toStdString())), number);
    }

    void timesAreShownInIndianStandardTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hm");
        QTest::addColumn<QString>("dm");
        QTest::newRow("morning UTC") << QStringLiteral("2024-06-01T10:00:00Z") << QStringLiteral("15:30")
                                     << QStringLiteral("01-06");
        // 20:00 plus 5:30 is 25:30, so both the clock and the date move on.
        QTest::newRow("next day in India")
            << QStringLiteral("2024-06-01T20:00:00Z") << QStringLiteral("01:30") << QStringLiteral("02-06");
        QTest::newRow("last minute of the day")
            << QStringLiteral("2024-06-01T18:29:00Z") << QStringLiteral("23:59") << QStringLiteral("01-06");
        QTest::newRow("midnight") << QStringLiteral("2024-06-01T18:30:00Z") << QStringLiteral("00:00")
                                  << QStringLiteral("02-06");
        // 10:00 at +02:00 is 08:00 UTC, and 5:30 later it is 13:30 in India.
        QTest::newRow("offset") << QStringLiteral("2024-06-01T10:00:00+02:00") << QStringLiteral("13:30")
                                << QStringLiteral("01-06");
        QTest::newRow("IST offset kept") << QStringLiteral("2024-12-31T23:59:00+05:30")
                                         << QStringLiteral("23:59") << QStringLiteral("31-12");
        QTest::newRow("milliseconds") << QStringLiteral("2026-12-16T09:00:00.123Z") << QStringLiteral("14:30")
                                      << QStringLiteral("16-12");
        QTest::newRow("year end") << QStringLiteral("2025-12-31T19:00:00Z") << QStringLiteral("00:30")
                                  << QStringLiteral("01-01");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("not a date") << QStringLiteral("yesterday") << QString() << QString();
        // A day missing from the calendar gives empty texts; it does not roll over into March.
        QTest::newRow("no such day") << QStringLiteral("2024-02-30T10:00:00Z") << QString() << QString();
    }
    void timesAreShownInIndianStandardTime() {
        QFETCH(QString, text);
        QFETCH(QString, hm);
        QFETCH(QString, dm);
        // QFETCH declares locals named hm and dm that hide the functions, hence the leading
        // colons.
        QCOMPARE(::hm(text), hm);
        QCOMPARE(::dm(text), dm);
    }

    void timesOfJsonValues() {
        QCOMPARE(hm(Json(nullptr)), QString());
        QCOMPARE(dm(Json(nullptr)), QString());
        QCOMPARE(hm(Json("2024-06-01T10:00:00Z")), QStringLiteral("15:30"));
        // A JSON number is not read as a timestamp.
        QCOMPARE(dm(Json(12)), QString());
        QVERIFY(!istOf(Json(nullptr)));
    }

    // A text without a zone is the device's own time: here the test's zone decides.
    void aTextWithoutAZoneIsTheDevicesLocalTime() {
        const QDateTime local(QDate(2024, 6, 1), QTime(10, 0), Qt::LocalTime);
        // 19800 seconds are 5 h 30 min. On a device set to UTC the expected text is 15:30, on one
        // set to Indian time it is 10:00.
        const QDateTime inIndia = local.toOffsetFromUtc(19800);
        QCOMPARE(hm(QStringLiteral("2024-06-01T10:00:00")), inIndia.time().toString(QStringLiteral("HH:mm")));
    }

    void istKeepsTheMomentAndShowsIndiasClock() {
        const QDateTime utc(QDate(2024, 6, 1), QTime(20, 0), Qt::UTC);
        const QDateTime shown = ist(utc);
        QCOMPARE(shown, utc); // the same moment
        // QDateTime compares moments whatever the zone, so the check above would also pass for an
        // unshifted value; the date and time show that the clock really moved.
        QCOMPARE(shown.date(), QDate(2024, 6, 2));
        QCOMPARE(shown.time(), QTime(1, 30));
        QCOMPARE(istOf(QStringLiteral("2024-06-01T20:00:00Z"))->time(), QTime(1, 30));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
