// Tests of the HUD theme: the accent and its light variant, the dark variant shown whatever the
// system prefers, and the shapes and outlines of the components that carry them.
#include "theme/hud_theme.h"
#include "theme/theme_object.h"

#include <QTest>

namespace {
// Opacity survives the colour's 16-bit alpha only to a few decimals.
bool hasOpacity(const QColor &c, qreal opacity) {
    return qAbs(c.alphaF() - opacity) < 0.002;
}
} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void darkAccentAndOnPrimary() {
        const HudTheme dark = buildHudTheme(Brightness::Dark);
        QCOMPARE(dark.scheme.primary.rgba(), 0xFFA3E635u);
        QCOMPARE(dark.scheme.onPrimary.rgba(), 0xFF04070Du);
        QCOMPARE(dark.scheme.secondary.rgba(), 0xFF22D3EEu);
        QCOMPARE(dark.windowBackground.rgba(), 0xFF070A12u);
        QCOMPARE(dark.brightness, Brightness::Dark);
    }

    void lightAccentIsLimeMixedTowardBlack() {
        const HudTheme light = buildHudTheme(Brightness::Light);
        const QColor lime = QColor::fromRgba(palette::lime);
        const QColor accent = light.scheme.primary;
        QVERIFY(accent != lime);
        QCOMPARE(accent.alpha(), 255);
        QCOMPARE(accent.red(), qRound(lime.red() * 0.55));     // about 90
        QCOMPARE(accent.green(), qRound(lime.green() * 0.55)); // about 127
        QCOMPARE(accent.blue(), qRound(lime.blue() * 0.55));   // about 29
        QCOMPARE(light.scheme.onPrimary.rgba(), 0xFFFFFFFFu);
    }

    void theDarkVariantShowsOnEverySystem_data() {
        QTest::addColumn<int>("system");
        QTest::newRow("light system") << int(Brightness::Light);
        QTest::newRow("dark system") << int(Brightness::Dark);
    }
    void theDarkVariantShowsOnEverySystem() {
        QFETCH(int, system);
        QCOMPARE(shownBrightness(appThemeMode, Brightness(system)), Brightness::Dark);
        // The mode decides, not the system: a system-following mode would differ.
        QCOMPARE(shownBrightness(ThemeMode::System, Brightness(system)), Brightness(system));
        const ThemeObject shown;
        QVERIFY(shown.property("dark").toBool());
        QCOMPARE(shown.property("primary").value<QColor>().rgba(), 0xFFA3E635u);
    }

    void generatedRolesKeepTheToneOfTheirBrightness() {
        // Roles the HUD does not override come from the seed's palettes: light text on dark
        // containers in dark, the reverse in light.
        const ColorScheme dark = buildHudTheme(Brightness::Dark).scheme;
        const ColorScheme light = buildHudTheme(Brightness::Light).scheme;
        QVERIFY(dark.error.lightness() > dark.onError.lightness());
        QVERIFY(light.error.lightness() < light.onError.lightness());
        QVERIFY(dark.tertiary.lightness() > light.tertiary.lightness());
    }

    void componentShapesAndOutlines_data() {
        QTest::addColumn<int>("brightness");
        QTest::newRow("dark") << int(Brightness::Dark);
        QTest::newRow("light") << int(Brightness::Light);
    }
    void componentShapesAndOutlines() {
        QFETCH(int, brightness);
        const HudTheme th = buildHudTheme(Brightness(brightness));
        const QColor accent = th.scheme.primary;
        // Bottom sheets: rounded top, square bottom.
        QCOMPARE(th.sheet.radius, 22.0);
        QCOMPARE(th.sheet.bottomRadius, 0.0);
        // Text inputs: 1-unit outline normally, 1.6-unit accent when focused, both radius 12.
        QCOMPARE(th.input.radius, 12.0);
        QCOMPARE(th.input.borderWidth, 1.0);
        QCOMPARE(th.input.border, th.scheme.outline);
        QCOMPARE(th.input.focusedBorderWidth, 1.6);
        QCOMPARE(th.input.focusedBorder, accent);
        // Notices float and carry the accent outline at 50 %.
        QVERIFY(th.notice.floating);
        QCOMPARE(th.notice.outline.rgb(), accent.rgb());
        QVERIFY(hasOpacity(th.notice.outline, 0.5));
        QCOMPARE(th.notice.text.rgba(), 0xFFE7ECFAu);
        QCOMPARE(th.dialog.radius, 18.0);
        QCOMPARE(th.card.radius, 16.0);
        QCOMPARE(th.chip.radius, 20.0);
        QVERIFY(hasOpacity(th.card.outline, brightness == int(Brightness::Dark) ? 0.30 : 0.22));
        // Text styles: the title and label overrides.
        QCOMPARE(th.text.titleLarge.weight, 800);
        QCOMPARE(th.text.titleLarge.letterSpacing, 0.6);
        QCOMPARE(th.text.labelMedium.color, th.scheme.onSurfaceVariant);
        QCOMPARE(th.topBar.title.size, 19.0);
        QCOMPARE(th.filledButton.text.weight, 800);
    }

    void opacityAndBlend() {
        const QColor lime = QColor::fromRgba(palette::lime);
        QCOMPARE(withOpacity(lime, 0.12).rgb(), lime.rgb());
        QVERIFY(hasOpacity(withOpacity(lime, 0.12), 0.12));
        // Half white over black is mid grey, fully opaque.
        const QColor grey = blendOver(withOpacity(Qt::white, 0.5), Qt::black);
        QCOMPARE(grey.alpha(), 255);
        QVERIFY(qAbs(grey.red() - 128) <= 1);
    }

    // Latin text keeps its place; a line in an Indian script, whose font rises less above the
    // baseline, is brought down to where the Latin line would put it (about 3 at 16 pixels).
    void indianScriptsAreBroughtLevelWithLatin_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("English") << QStringLiteral("Location noted") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("Hindi") << QStringLiteral("लोकेशन दर्ज हो गई") << true;
        QTest::newRow("Tamil") << QStringLiteral("இருப்பிடம் பதிவானது") << true;
        QTest::newRow("Malayalam") << QStringLiteral("ലൊക്കേഷൻ രേഖപ്പെടുത്തി") << true;
    }
    void indianScriptsAreBroughtLevelWithLatin() {
        QFETCH(QString, text);
        QFETCH(bool, dropped);
        ThemeObject theme(ThemeObject::shown());
        QFont font;
        font.setPixelSize(16);
        const qreal top = theme.baselineDrop(font, text);
        const qreal centre = theme.centreDrop(font, text);
        if (!dropped) {
            QCOMPARE(top, 0.0);
            QCOMPARE(centre, 0.0);
            return;
        }
        QVERIFY2(top > 1.5 && top < 5, qPrintable(QString::number(top)));
        QVERIFY2(centre > 0.5 && centre < top, qPrintable(QString::number(centre)));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
