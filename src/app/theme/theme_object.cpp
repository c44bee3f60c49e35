/*
 * Turns the built theme into the flat set of values that the views read, and measures how far text
 * in other scripts sits above Latin text. The theme is built once, on first use, and the
 * constructor copies its colours, fonts and sizes into members. The two drop functions share one
 * path: Latin text returns 0 at once, other text has its first line laid out, and the line's
 * metrics are compared with those of the font itself.
 */
#include "theme_object.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTextLayout>

namespace {

// Qt 6.4 has no colour-scheme query: a light window colour means a light system.
Brightness systemBrightness() {
    // Lightness runs from 0 to 255, so 128 splits it in half: a window of #EFEFEF (239) counts as
    // light, one of #323232 (50) as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128 ? Brightness::Light
                                                                                 : Brightness::Dark;
}

} // namespace

const HudTheme &ThemeObject::shown() {
    // Built on the first call and kept until the process ends, so later palette changes have no
    // effect. The system brightness is read here, but it would count only if `appThemeMode` were
    // System.
    static const HudTheme theme = buildHudTheme(shownBrightness(appThemeMode, systemBrightness()));
    return theme;
}

ThemeObject::ThemeObject(QObject *parent) : ThemeObject(shown(), parent) {}

ThemeObject::ThemeObject(const HudTheme &t, QObject *parent) : QObject(parent) {
    // Everything is copied out of `t` and no reference is kept, so a temporary theme may be
    // passed. A new member needs its line here, or it keeps its initial value.
    const ColorScheme &s = t.scheme;
    m_dark = t.brightness == Brightness::Dark;
    m_animationMs = t.animationMs;
    m_primary = s.primary;
    m_onPrimary = s.onPrimary;
    m_secondary = s.secondary;
    m_surface = s.surface;
    m_onSurface = s.onSurface;
    m_muted = s.onSurfaceVariant;
    m_surfaceHighest = s.surfaceContainerHighest;
    m_outline = s.outline;
    m_outlineVariant = s.outlineVariant;
    m_error = s.error;
    m_tertiary = s.tertiary;
    m_windowBackground = t.windowBackground;
    m_barBackground = t.barBackground;
    m_drawerBackground = t.drawerBackground;
    m_inputFill = t.inputFill;
    m_chipBackground = t.chipBackground;
    m_chipOutline = t.chip.outline;
    m_noticeBackground = t.notice.background;
    m_noticeText = t.notice.text;
    m_noticeOutline = t.notice.outline;
    m_cardColor = t.card.color;
    m_cardOutline = t.card.outline;
    m_topBarBorder = t.topBar.bottomBorder;
    m_railIndicator = t.rail.indicator;
    m_bottomBarIndicator = t.bottomBar.indicator;
    m_listRowSelected = t.listRow.selectedColor;
    m_listRowIcon = t.listRow.iconColor;
    m_listRowSelectedBackground = t.listRow.selectedBackground;
    m_outlinedButtonOutline = t.outlinedButton.outline;
    m_segmentedSelectedBackground = t.segmented.selectedBackground;
    m_segmentedOutline = t.segmented.outline;
    m_dialogOutline = t.dialog.outline;
    m_sheetOutline = t.sheet.outline;
    m_menuOutline = t.menu.outline;
    m_divider = t.divider;
    m_progress = t.progress;
    m_switchThumbOn = t.switches.thumbOn;
    m_switchThumbOff = t.switches.thumbOff;
    m_switchTrackOn = t.switches.trackOn;
    m_switchTrackOff = t.switches.trackOff;
    m_lime = QColor::fromRgba(palette::lime);
    m_cyan = QColor::fromRgba(palette::cyan);
    m_amber = QColor::fromRgba(palette::amber);
    m_mint = QColor::fromRgba(palette::mint);
    m_red = QColor::fromRgba(palette::red);
    // A font carries size, weight and spacing but not the colour of its `TextStyle`; views take
    // that from the colour properties. The family is the application font at this moment, so a
    // font set later is not picked up.
    m_displayLarge = t.text.displayLarge.font();
    m_displayMedium = t.text.displayMedium.font();
    m_displaySmall = t.text.displaySmall.font();
    m_headlineLarge = t.text.headlineLarge.font();
    m_headlineMedium = t.text.headlineMedium.font();
    m_headlineSmall = t.text.headlineSmall.font();
    m_titleLarge = t.text.titleLarge.font();
    m_titleMedium = t.text.titleMedium.font();
    m_titleSmall = t.text.titleSmall.font();
    m_bodyLarge = t.text.bodyLarge.font();
    m_bodyMedium = t.text.bodyMedium.font();
    m_bodySmall = t.text.bodySmall.font();
    m_labelLarge = t.text.labelLarge.font();
    m_labelMedium = t.text.labelMedium.font();
    m_labelSmall = t.text.labelSmall.font();
    m_topBarTitle = t.topBar.title.font();
    m_filledButtonFont = t.filledButton.text.font();
    m_outlinedButtonFont = t.outlinedButton.text.font();
    m_textButtonFont = t.textButton.text.font();
    m_railSelectedLabel = t.rail.selectedLabel.font();
    m_railLabel = t.rail.unselectedLabel.font();
    m_bottomBarSelectedLabel = t.bottomBar.selectedLabel.font();
    m_bottomBarLabel = t.bottomBar.unselectedLabel.font();
    // Read from the shared shapes, while the radii below come from the component settings. A new
    // radius in `filledButton` alone would not show up here.
    m_buttonRadius = t.shapes.button;
    m_inputRadius = t.input.radius;
    m_noticeRadius = t.notice.radius;
    m_menuRadius = t.menu.radius;
    m_cardRadius = t.card.radius;
    m_fabRadius = t.fab.radius;
    m_dialogRadius = t.dialog.radius;
    m_chipRadius = t.chip.radius;
    m_sheetTopRadius = t.sheet.radius;
    m_sheetBottomRadius = t.sheet.bottomRadius;
    m_inputPadding = t.input.padding;
    m_inputBorderWidth = t.input.borderWidth;
    m_inputFocusedBorderWidth = t.input.focusedBorderWidth;
    m_filledButtonPaddingH = t.filledButton.horizontalPadding;
    m_filledButtonPaddingV = t.filledButton.verticalPadding;
    m_outlinedButtonPaddingH = t.outlinedButton.horizontalPadding;
    m_outlinedButtonPaddingV = t.outlinedButton.verticalPadding;
    m_textButtonPaddingH = t.textButton.horizontalPadding;
    m_textButtonPaddingV = t.textButton.verticalPadding;
    m_dividerThickness = t.dividerThickness;
}

namespace {

struct LineMetrics {
    qreal ascent = 0;
    qreal descent = 0;
};

// The first line of `text` in `font` as the text items lay it out (with the fonts that fill in
// for scripts the font lacks).
LineMetrics firstLine(const QFont &font, const QString &text) {
    // Only the part before the first newline is measured, so later lines in another script do not
    // affect the result.
    QTextLayout layout(text.section(QLatin1Char('\n'), 0, 0), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    LineMetrics metrics;
    if (line.isValid()) {
        // Wide enough that ordinary text does not wrap, so the whole first line counts toward the
        // ascent and descent.
        line.setLineWidth(1e6);
        metrics = {line.ascent(), line.descent()};
    }
    layout.endLayout();
    return metrics;
}

// Text in Latin letters (and the digits, signs and currency of every label) lies in the Latin
// font itself: nothing to measure.
bool latinOnly(const QString &text) {
    // U+0250 is where the extended Latin letters end. A label such as "₹ 500 – paid" passes
    // through the currency and dash categories, but an ellipsis character (U+2026) is in neither
    // and causes a measurement. Empty text passes too, and so gives a drop of 0.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0250 || c.isSpace() ||
                                                                      c.category() == QChar::Symbol_Currency ||
                                                                      c.category() == QChar::Punctuation_Dash; });
}

} // namespace

qreal ThemeObject::baselineDrop(const QFont &font, const QString &text) const {
    if (latinOnly(text))
        return 0;
    const LineMetrics line = firstLine(font, text);
    // With a Latin ascent of 15 and a line ascent of 12 the drop is 3. A line taller than the
    // Latin one gives 0, so text is never moved up.
    return qMax<qreal>(0, QFontMetricsF(font).ascent() - line.ascent);
}

qreal ThemeObject::centreDrop(const QFont &font, const QString &text) const {
    if (latinOnly(text))
        return 0;
    const QFontMetricsF latin(font);
    const LineMetrics line = firstLine(font, text);
    // A centred line has its baseline (ascent - descent) / 2 below the middle of its box. Latin 15
    // and 4 gives 5.5, a line of 12 and 5 gives 3.5, so the drop is 2.
    return qMax<qreal>(0, ((latin.ascent() - latin.descent()) - (line.ascent - line.descent)) / 2);
}
