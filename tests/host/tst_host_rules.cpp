// The host window's rules that need no window system: where the window goes for a given frame,
// and which system messages it follows.
#include "os_host.h"
#include "window_placement.h"

#include <QTest>

// Runs two pure functions, innerGeometry and os::systemChangeOf, against tables of inputs and
// expected results. QTest calls each _data slot first, then the slot of the same name once per
// row, where QFETCH reads the values back by column name. The metatype declaration lets
// os::SystemChange serve as a column type in those tables.
Q_DECLARE_METATYPE(os::SystemChange)

class TestHostRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QRect>("inner");

        const QRect frame(10, 10, 1280, 720);
        QTest::newRow("no frame (not known yet)") << frame << QMargins() << frame;
        // Windows 10 and 11 at 100 %: resize borders of 8 and a title bar of 31.
        QTest::newRow("windows title bar and borders")
            << frame << QMargins(8, 31, 8, 8) << QRect(18, 41, 1264, 681);
        QTest::newRow("title bar only") << frame << QMargins(0, 37, 0, 0) << QRect(10, 47, 1280, 683);
        // QMargins takes left, top, right, bottom, so different values expose swapped sides: x
        // 10+1=11, y 10+2=12, width 1280-1-3=1276, height 720-2-4=714.
        QTest::newRow("uneven borders") << frame << QMargins(1, 2, 3, 4) << QRect(11, 12, 1276, 714);
        QTest::newRow("frame at the screen's origin")
            << QRect(0, 0, 800, 600) << QMargins(8, 31, 8, 8) << QRect(8, 31, 784, 561);
        QTest::newRow("frame on a monitor left of the primary")
            << QRect(-1910, 10, 1280, 720) << QMargins(8, 31, 8, 8) << QRect(-1902, 41, 1264, 681);
        // The width would be 20-15-15=-10; the expected size stops at 1 by 1, while the position
        // still moves by the full left and top margins, 10+15=25.
        QTest::newRow("margins wider than the frame")
            << QRect(10, 10, 20, 20) << QMargins(15, 15, 15, 15) << QRect(25, 25, 1, 1);
        QTest::newRow("margins below zero count as none") << frame << QMargins(-5, -5, -5, -5) << frame;
    }

    void placement() {
        QFETCH(QRect, frame);
        QFETCH(QMargins, margins);
        QFETCH(QRect, inner);
        QCOMPARE(innerGeometry(frame, margins), inner);
    }

    void systemChanges_data() {
        QTest::addColumn<unsigned>("message");
        QTest::addColumn<QString>("setting"); // null: the message carries no text
        QTest::addColumn<os::SystemChange>("change");

        QTest::newRow("app theme switched")
            << os::wm::settingChange << QStringLiteral("ImmersiveColorSet") << os::SystemChange::Theme;
        QTest::newRow("accent colour")
            << os::wm::dwmColorizationColorChanged << QString() << os::SystemChange::Theme;
        QTest::newRow("fonts installed or removed")
            << os::wm::fontChange << QString() << os::SystemChange::Fonts;
        QTest::newRow("other setting")
            << os::wm::settingChange << QStringLiteral("intl") << os::SystemChange::None;
        QTest::newRow("setting without a name")
            << os::wm::settingChange << QString() << os::SystemChange::None;
        // The setting's name has to match exactly: this row differs only in case, the next only by
        // one extra character.
        QTest::newRow("name differs in case")
            << os::wm::settingChange << QStringLiteral("immersivecolorset") << os::SystemChange::None;
        QTest::newRow("name with a longer tail")
            << os::wm::settingChange << QStringLiteral("ImmersiveColorSetX") << os::SystemChange::None;
        // The u suffix keeps the literal unsigned, as QTest checks a streamed value's type against
        // its column.
        QTest::newRow("another message") << 0x0005u << QString() << os::SystemChange::None; // WM_SIZE
    }

    void systemChanges() {
        QFETCH(unsigned, message);
        QFETCH(QString, setting);
        QFETCH(os::SystemChange, change);
        // utf16() returns a valid pointer even for a null QString, so the null case needs its own
        // branch to reach the function as nullptr. The pointer refers to setting's own data, which
        // outlives the call.
        const auto *text = setting.isNull() ? nullptr : reinterpret_cast<const char16_t *>(setting.utf16());
        QCOMPARE(os::systemChangeOf(message, text), change);
    }
};

QTEST_APPLESS_MAIN(TestHostRules)
#include "tst_host_rules.moc"
