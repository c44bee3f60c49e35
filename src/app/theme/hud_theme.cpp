/*
 * Builds a complete theme value for one brightness, along with helpers for mixing colours and
 * making fonts. The builder works in layers: first the colour scheme, then the text scale in the
 * scheme's colours, then the component settings, which draw on both. Later steps read what earlier
 * ones wrote, so their order matters. The result holds plain values, and calls share no state.
 */
#include "hud_theme.h"

#include "hud_scheme_table.h"

#include <QGuiApplication>

QColor withOpacity(const QColor &color, qreal opacity) {
    QColor c = color;
    // Replaces the alpha and does not multiply it: a colour at 0.5 passed with 0.35 comes out at
    // 0.35. Values outside 0..1 are clamped, so 1.4 gives an opaque colour.
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QColor blendOver(const QColor &top, const QColor &bottom) {
    const qreal a = top.alphaF();
    // Each channel is weighted by the alpha of `top`: 200 at alpha 0.25 over 100 gives 50 + 75 =
    // 125. The alpha of `bottom` is not read.
    auto mix = [a](int t, int b) { return qRound(t * a + b * (1 - a)); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

QFont TextStyle::font() const {
    QFont f = QGuiApplication::font();
    // Qt takes only pixel sizes above zero, hence the floor of 1. Fractions are rounded: 10.5
    // becomes 11.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

namespace {

// The default type scale; every style starts in the on-surface colour.
TextTheme defaultTextTheme(const QColor &onSurface) {
    auto s = [&onSurface](qreal size, int weight, qreal spacing) {
        return TextStyle{size, weight, spacing, onSurface};
    };
    TextTheme t;
    t.displayLarge = s(57, 400, -0.25);
    t.displayMedium = s(45, 400, 0);
    t.displaySmall = s(36, 400, 0);
    t.headlineLarge = s(32, 400, 0);
    t.headlineMedium = s(28, 400, 0);
    t.headlineSmall = s(24, 400, 0);
    t.titleLarge = s(22, 400, 0);
    t.titleMedium = s(16, 500, 0.15);
    t.titleSmall = s(14, 500, 0.1);
    t.bodyLarge = s(16, 400, 0.5);
    t.bodyMedium = s(14, 400, 0.25);
    t.bodySmall = s(12, 400, 0.4);
    t.labelLarge = s(14, 500, 0.1);
    t.labelMedium = s(12, 500, 0.5);
    t.labelSmall = s(11, 500, 0.5);
    return t;
}

QColor pick(bool dark, QRgb darkValue, QRgb lightValue) {
    return QColor::fromRgba(dark ? darkValue : lightValue);
}

} // namespace

HudTheme buildHudTheme(Brightness brightness) {
    const bool dark = brightness == Brightness::Dark;
    const QColor lime = QColor::fromRgba(palette::lime);

    HudTheme th;
    th.brightness = brightness;

    ColorScheme &s = th.scheme;
    // Replaces the whole scheme, so it has to come before the overrides below. Roles that are not
    // set again, such as error and tertiary, keep their generated values.
    s = generatedLimeScheme(brightness);
    // The light accent is the lime mixed 45 % of the way toward black.
    s.primary =
        dark ? lime
             : QColor(qRound(lime.red() * 0.55), qRound(lime.green() * 0.55), qRound(lime.blue() * 0.55));
    // In light, lime (163, 230, 53) times 0.55 gives (90, 127, 29) for both roles.
    s.surfaceTint = s.primary;
    s.onPrimary = pick(dark, 0xFF04070D, 0xFFFFFFFF);
    s.secondary = QColor::fromRgba(palette::cyan);
    s.surface = pick(dark, 0xFF0E1424, 0xFFFFFFFF);
    s.onSurface = pick(dark, 0xFFE7ECFA, 0xFF0B1020);
    s.onSurfaceVariant = pick(dark, 0xFF93A0BE, 0xFF55607A);
    s.surfaceContainerHighest = pick(dark, 0xFF172036, 0xFFE9EDF7);
    s.outline = pick(dark, 0xFF26324D, 0xFFD5DBEA);
    s.outlineVariant = s.outline;

    // Copies of the finished roles: a scheme change made below this line would not reach the
    // components that use them.
    const QColor A = s.primary, M = s.onSurfaceVariant, S = s.surface, O = s.outline;
    th.windowBackground = pick(dark, 0xFF070A12, 0xFFF3F5FB);
    th.barBackground = pick(dark, 0xFF090D18, 0xFFFFFFFF);
    th.drawerBackground = pick(dark, 0xFF0A0F1C, 0xFFFFFFFF);
    th.inputFill = pick(dark, 0xFF111A2E, 0xFFF6F8FD);
    th.chipBackground = pick(dark, 0xFF111A2E, 0xFFF1F4FB);
    // Dark in both variants, which is why the notice text below is one fixed light colour.
    th.noticeBackground = pick(dark, 0xFF111A2E, 0xFF1A2236);
    th.noticeText = QColor::fromRgba(0xFFE7ECFA);

    TextTheme &t = th.text;
    t = defaultTextTheme(s.onSurface);
    t.titleLarge = t.titleLarge.with(t.titleLarge.size, 800, 0.6, s.onSurface);
    t.titleMedium = t.titleMedium.with(t.titleMedium.size, 700, 0.4, s.onSurface);
    t.labelMedium = t.labelMedium.with(t.labelMedium.size, 700, 1.1, M);

    th.topBar.background = th.barBackground;
    th.topBar.foreground = s.onSurface;
    // Takes weight 800 from the titleLarge set above, not the 400 of the default scale.
    th.topBar.title = t.titleLarge.with(19, t.titleLarge.weight, 1.2, s.onSurface);
    th.topBar.bottomBorder = withOpacity(A, 0.35);

    th.card.color = dark ? withOpacity(S, 0.92) : S;
    th.card.outline = withOpacity(A, dark ? 0.30 : 0.22);

    th.rail.background = th.barBackground;
    th.rail.selectedIcon = A;
    th.rail.unselectedIcon = M;
    th.rail.selectedLabel = t.labelSmall.with(11, 800, 0.6, A);
    th.rail.unselectedLabel = t.labelSmall.with(11, t.labelSmall.weight, 0.4, M);
    th.rail.indicator = withOpacity(A, 0.18);

    th.bottomBar.background = th.barBackground;
    th.bottomBar.indicator = withOpacity(A, 0.20);
    th.bottomBar.selectedIcon = A;
    th.bottomBar.unselectedIcon = M;
    th.bottomBar.selectedLabel = t.labelSmall.with(10.5, 800, 0, A);
    th.bottomBar.unselectedLabel = t.labelSmall.with(10.5, 500, 0, M);

    th.listRow = {A, M, withOpacity(A, 0.10)};

    th.input.fill = th.inputFill;
    th.input.label = M;
    th.input.border = O;
    th.input.focusedBorder = A;

    const QColor none = Qt::transparent;
    // Filled in by position, in the order of the `ButtonTheme` fields: after three colours come
    // radius 12, outline width 0, horizontal padding 18 and vertical padding 14. Reordering those
    // fields would silently shift the values here.
    th.filledButton = {A, s.onPrimary, none, 12,
                       0, 18,          14,   t.labelLarge.with(t.labelLarge.size, 800, 1.0, s.onPrimary)};
    th.outlinedButton = {
        none, A, withOpacity(A, 0.60), 12, 1, 18, 10, t.labelLarge.with(t.labelLarge.size, 700, 0.6, A)};
    th.textButton = {
        none, A,
        none, 12,
        0,    12,
        8,    t.labelLarge.with(t.labelLarge.size, t.labelLarge.weight, t.labelLarge.letterSpacing, A)};
    th.fab = {A, s.onPrimary, none, 16,
              0, 16,          16,   t.labelLarge.with(t.labelLarge.size, 800, 1.0, s.onPrimary)};

    th.chip = {th.chipBackground, O, 20};
    th.segmented = {withOpacity(A, 0.18), A, none, M, withOpacity(A, 0.50)};
    th.divider = O;

    th.dialog = {S, s.onSurface, withOpacity(A, 0.35), 18, 18, false};
    th.sheet = {S, s.onSurface, withOpacity(A, 0.35), 22, 0, false};
    th.notice = {th.noticeBackground, th.noticeText, withOpacity(A, 0.50), 12, 12, true};
    th.menu = {S, s.onSurface, O, 12, 12, false};
    th.progress = A;
    th.switches = {A, M, withOpacity(A, 0.35), O};
    return th;
}

Brightness shownBrightness(ThemeMode mode, Brightness system) {
    switch (mode) {
    case ThemeMode::Light:
        return Brightness::Light;
    case ThemeMode::Dark:
        return Brightness::Dark;
    case ThemeMode::System:
        break;
    }
    // Reached for System, the one mode that follows the system's brightness.
    return system;
}
