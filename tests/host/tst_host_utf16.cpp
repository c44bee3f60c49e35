// Tests of the host's UTF-16 to UTF-8 conversion of its arguments. Valid texts are compared with Qt's own
// encoder; texts with a broken surrogate, and the 32767-character read limit, have fixed outcomes.
#include "os_host.h"

#include <QTest>

namespace {

constexpr qsizetype maxLength = 32767;

QString units(std::initializer_list<char16_t> list) {
    QString text;
    for (char16_t unit : list)
        text += QChar(unit);
    return text;
}

// QString keeps its units zero-terminated, as the entry point receives them.
const char16_t *unitsOf(const QString &text) {
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// What a valid text must become: Qt's UTF-8 of the part the host reads.
QByteArray utf8Of(const QString &text) {
    return QString::fromUtf16(unitsOf(text), std::min(text.size(), maxLength)).toUtf8();
}

} // namespace

class TestHostUtf16 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conversion_data();
    void conversion();
};

void TestHostUtf16::conversion_data() {
    QTest::addColumn<bool>("nullPointer");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("expected");

    const QString hindi = QStringLiteral("डिलीवरी शुरू करें");
    const QString emoji = QStringLiteral("\U0001F69A"); // a surrogate pair in UTF-16
    // The last code point below each UTF-8 length and the first above it, and the highest there is.
    const QString boundaries = units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF});
    const QString mixed = QStringLiteral("Order #42 — ") + hindi + emoji + QStringLiteral(" ok");

    QTest::newRow("null pointer") << true << QString() << QByteArray();
    QTest::newRow("empty") << false << QString() << QByteArray();
    QTest::newRow("ascii") << false << QStringLiteral("--profile=test") << QByteArray("--profile=test");
    QTest::newRow("two-byte (é)") << false << QStringLiteral("café") << utf8Of(QStringLiteral("café"));
    QTest::newRow("hindi (three-byte)") << false << hindi << utf8Of(hindi);
    QTest::newRow("emoji (surrogate pair, four-byte)") << false << emoji << utf8Of(emoji);
    QTest::newRow("encoding boundaries") << false << boundaries << utf8Of(boundaries);
    QTest::newRow("mixed") << false << mixed << utf8Of(mixed);

    QTest::newRow("lone lead surrogate at the end") << false << units({u'a', 0xD83D}) << QByteArray();
    QTest::newRow("lone lead surrogate alone") << false << units({0xD83D}) << QByteArray();
    QTest::newRow("lone trail surrogate") << false << units({u'a', 0xDE9A, u'b'}) << QByteArray();
    QTest::newRow("trail before lead") << false << units({0xDE9A, 0xD83D}) << QByteArray();
    QTest::newRow("lead then a letter") << false << units({0xD83D, u'a'}) << QByteArray();
    QTest::newRow("lead then a lead") << false << units({0xD83D, 0xD83D, 0xDE9A}) << QByteArray();
    QTest::newRow("broken pair after valid text") << false << hindi + units({0xD83D, u' '}) << QByteArray();

    const QString exact(maxLength, u'a');
    QTest::newRow("exactly the limit") << false << exact << QByteArray(maxLength, 'a');
    QTest::newRow("ascii over the limit")
        << false << QString(maxLength + 100, u'x') << QByteArray(maxLength, 'x');
    const QString longHindi(maxLength + 1, QChar(0x0915));
    QTest::newRow("hindi over the limit") << false << longHindi << utf8Of(longHindi);
    const QString pairFits = QString(maxLength - 2, u'a') + emoji + QStringLiteral("tail");
    QTest::newRow("pair ending at the limit") << false << pairFits << utf8Of(pairFits);
    QTest::newRow("pair split by the limit")
        << false << QString(maxLength - 1, u'a') + emoji + QStringLiteral("tail") << QByteArray();
}

void TestHostUtf16::conversion() {
    QFETCH(bool, nullPointer);
    QFETCH(QString, input);
    QFETCH(QByteArray, expected);

    const std::string result = os::utf8FromUtf16(nullPointer ? nullptr : unitsOf(input));
    QCOMPARE(QByteArray::fromStdString(result), expected);
}

QTEST_APPLESS_MAIN(TestHostUtf16)
#include "tst_host_utf16.moc"
