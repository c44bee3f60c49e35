// The HUD theme: near-black blue surfaces, a lime accent, cyan as the second colour, thin
// accent-tinted outlines and soft glows. `buildHudTheme` returns every colour role, text style,
// corner radius and per-component setting for one brightness; the style module `Hud` and the
// painted HUD blocks read it (through `Theme` in the views).
#pragma once

#include <QColor>
#include <QFont>

enum class Brightness { Light, Dark };
// How the application picks between its light and dark theme. It is fixed to Dark.
enum class ThemeMode { System, Light, Dark };

// Colours used directly by the screens, the same in both brightnesses.
namespace palette {
inline constexpr QRgb lime = 0xFFA3E635;  // the accent itself
inline constexpr QRgb cyan = 0xFF22D3EE;  // in progress, informational
inline constexpr QRgb amber = 0xFFFFB23F; // money to collect or carry, warnings
inline constexpr QRgb mint = 0xFF2BF0A0;  // success
inline constexpr QRgb red = 0xFFFF4D6D;   // error or danger
} // namespace palette

// `color` with its opacity set to `opacity` (0..1), its other channels unchanged.
QColor withOpacity(const QColor &color, qreal opacity);
// `top` laid over the opaque `bottom` with a normal source-over blend: one opaque colour.
QColor blendOver(const QColor &top, const QColor &bottom);

// The colour roles. The generated ones come from the tonal palettes of the lime seed (see
// hud_scheme_table.h); the HUD's own roles then override them.
struct ColorScheme {
    Brightness brightness = Brightness::Dark;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim, surfaceTint;
};

struct TextStyle {
    qreal size = 14;
    int weight = 400; // 100..900
    qreal letterSpacing = 0;
    QColor color;

    TextStyle with(qreal newSize, int newWeight, qreal newSpacing, const QColor &newColor) const {
        return {newSize, newWeight, newSpacing, newColor};
    }
    // The platform's default family at this size, weight and spacing.
    QFont font() const;
};

struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
};

struct Shapes {
    qreal button = 12, input = 12, notice = 12, menu = 12;
    qreal card = 16, fab = 16;
    qreal dialog = 18;
    qreal chip = 20;
    qreal sheetTop = 22, sheetBottom = 0; // bottom sheets: rounded top, square bottom
    qreal outlineWidth = 1;
};

struct TopBarTheme {
    QColor background, foreground;
    qreal elevation = 0, scrolledUnderElevation = 0;
    bool centerTitle = false;
    TextStyle title;
    QColor bottomBorder; // the only border
    qreal bottomBorderWidth = 1;
};

struct CardTheme {
    QColor color;
    qreal elevation = 0, margin = 0, radius = 16;
    QColor outline;
};

struct NavigationTheme { // bottom bar and side rail
    QColor background, indicator, selectedIcon, unselectedIcon;
    TextStyle selectedLabel, unselectedLabel;
};

struct ListRowTheme {
    QColor selectedColor, iconColor, selectedBackground;
};

struct InputTheme {
    bool dense = true;
    QColor fill, label;
    qreal padding = 12, radius = 12;
    QColor border, focusedBorder;
    qreal borderWidth = 1, focusedBorderWidth = 1.6;
    bool labelFloats = true; // above the field when it has focus or content, at the start
};

struct ButtonTheme {
    QColor background, foreground, outline; // transparent where the kind has none
    qreal radius = 12, outlineWidth = 0;
    qreal horizontalPadding = 12, verticalPadding = 8;
    TextStyle text;
};

struct ChipTheme {
    QColor background, outline;
    qreal radius = 20;
};

struct SegmentedTheme {
    QColor selectedBackground, selectedForeground, unselectedBackground, unselectedForeground, outline;
};

struct SurfaceTheme { // dialogs, bottom sheets, menus, notices
    QColor background, text, outline;
    qreal radius = 12;       // top corners for sheets
    qreal bottomRadius = 12; // differs only for sheets
    bool floating = false;   // notices float above the content
};

struct SwitchTheme {
    QColor thumbOn, thumbOff, trackOn, trackOff;
};

struct HudTheme {
    Brightness brightness = Brightness::Dark;
    ColorScheme scheme;
    QColor windowBackground;
    QColor barBackground;    // top bar, bottom navigation bar, side rail
    QColor drawerBackground; // side drawer
    QColor inputFill, chipBackground, noticeBackground, noticeText;
    TextTheme text;
    Shapes shapes;

    TopBarTheme topBar;
    CardTheme card;
    NavigationTheme rail, bottomBar;
    ListRowTheme listRow;
    InputTheme input;
    ButtonTheme filledButton, outlinedButton, textButton, fab;
    ChipTheme chip;
    SegmentedTheme segmented;
    QColor divider;
    qreal dividerThickness = 1;
    SurfaceTheme dialog, sheet, notice, menu;
    QColor progress;
    SwitchTheme switches;
    int animationMs = 200; // theme changes animate over this long
};

// The complete theme for one brightness. No side effects; may be called any number of times.
HudTheme buildHudTheme(Brightness brightness);

// The brightness shown for a theme mode on a system of the given brightness. The application
// fixes the mode to Dark, so the dark variant shows whatever the system prefers.
Brightness shownBrightness(ThemeMode mode, Brightness system);
inline constexpr ThemeMode appThemeMode = ThemeMode::Dark;
