// The installed theme as the views see it: the singleton `Theme` of the application module,
// holding the variant that is shown (always the dark one) as plain colours, fonts and sizes.
#pragma once

#include "hud_theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <qqmlregistration.h>

// Exposes one finished theme to QML as read-only properties, each backed by a member that the
// constructor fills. The properties are CONSTANT and have no change signal, so bindings read them
// once and would not notice a later change; a different theme needs a different object. The
// default constructor takes the shared theme from `shown()`, the other one takes any theme given
// to it. Beside the stored values there are stateless helpers for mixing colours and for lining up
// text, which views call with their own arguments.
class ThemeObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark MEMBER m_dark CONSTANT)
    Q_PROPERTY(int animationMs MEMBER m_animationMs CONSTANT)
    Q_PROPERTY(QColor primary MEMBER m_primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER m_onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER m_secondary CONSTANT)
    Q_PROPERTY(QColor surface MEMBER m_surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER m_onSurface CONSTANT)
    Q_PROPERTY(QColor muted MEMBER m_muted CONSTANT)
    Q_PROPERTY(QColor surfaceHighest MEMBER m_surfaceHighest CONSTANT)
    Q_PROPERTY(QColor outline MEMBER m_outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER m_outlineVariant CONSTANT)
    Q_PROPERTY(QColor error MEMBER m_error CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER m_tertiary CONSTANT)
    Q_PROPERTY(QColor windowBackground MEMBER m_windowBackground CONSTANT)
    Q_PROPERTY(QColor barBackground MEMBER m_barBackground CONSTANT)
    Q_PROPERTY(QColor drawerBackground MEMBER m_drawerBackground CONSTANT)
    Q_PROPERTY(QColor inputFill MEMBER m_inputFill CONSTANT)
    Q_PROPERTY(QColor chipBackground MEMBER m_chipBackground CONSTANT)
    Q_PROPERTY(QColor chipOutline MEMBER m_chipOutline CONSTANT)
    Q_PROPERTY(QColor noticeBackground MEMBER m_noticeBackground CONSTANT)
    Q_PROPERTY(QColor noticeText MEMBER m_noticeText CONSTANT)
    Q_PROPERTY(QColor noticeOutline MEMBER m_noticeOutline CONSTANT)
    Q_PROPERTY(QColor cardColor MEMBER m_cardColor CONSTANT)
    Q_PROPERTY(QColor cardOutline MEMBER m_cardOutline CONSTANT)
    Q_PROPERTY(QColor topBarBorder MEMBER m_topBarBorder CONSTANT)
    Q_PROPERTY(QColor railIndicator MEMBER m_railIndicator CONSTANT)
    Q_PROPERTY(QColor bottomBarIndicator MEMBER m_bottomBarIndicator CONSTANT)
    Q_PROPERTY(QColor listRowSelected MEMBER m_listRowSelected CONSTANT)
    Q_PROPERTY(QColor listRowIcon MEMBER m_listRowIcon CONSTANT)
    Q_PROPERTY(QColor listRowSelectedBackground MEMBER m_listRowSelectedBackground CONSTANT)
    Q_PROPERTY(QColor outlinedButtonOutline MEMBER m_outlinedButtonOutline CONSTANT)
    Q_PROPERTY(QColor segmentedSelectedBackground MEMBER m_segmentedSelectedBackground CONSTANT)
    Q_PROPERTY(QColor segmentedOutline MEMBER m_segmentedOutline CONSTANT)
    Q_PROPERTY(QColor dialogOutline MEMBER m_dialogOutline CONSTANT)
    Q_PROPERTY(QColor sheetOutline MEMBER m_sheetOutline CONSTANT)
    Q_PROPERTY(QColor menuOutline MEMBER m_menuOutline CONSTANT)
    Q_PROPERTY(QColor divider MEMBER m_divider CONSTANT)
    Q_PROPERTY(QColor progress MEMBER m_progress CONSTANT)
    Q_PROPERTY(QColor switchThumbOn MEMBER m_switchThumbOn CONSTANT)
    Q_PROPERTY(QColor switchThumbOff MEMBER m_switchThumbOff CONSTANT)
    Q_PROPERTY(QColor switchTrackOn MEMBER m_switchTrackOn CONSTANT)
    Q_PROPERTY(QColor switchTrackOff MEMBER m_switchTrackOff CONSTANT)
    Q_PROPERTY(QColor lime MEMBER m_lime CONSTANT)
    Q_PROPERTY(QColor cyan MEMBER m_cyan CONSTANT)
    Q_PROPERTY(QColor amber MEMBER m_amber CONSTANT)
    Q_PROPERTY(QColor mint MEMBER m_mint CONSTANT)
    Q_PROPERTY(QColor red MEMBER m_red CONSTANT)
    Q_PROPERTY(QFont displayLarge MEMBER m_displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium MEMBER m_displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall MEMBER m_displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge MEMBER m_headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium MEMBER m_headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall MEMBER m_headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge MEMBER m_titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium MEMBER m_titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall MEMBER m_titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge MEMBER m_bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium MEMBER m_bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall MEMBER m_bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge MEMBER m_labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium MEMBER m_labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall MEMBER m_labelSmall CONSTANT)
    Q_PROPERTY(QFont topBarTitle MEMBER m_topBarTitle CONSTANT)
    Q_PROPERTY(QFont filledButtonFont MEMBER m_filledButtonFont CONSTANT)
    Q_PROPERTY(QFont outlinedButtonFont MEMBER m_outlinedButtonFont CONSTANT)
    Q_PROPERTY(QFont textButtonFont MEMBER m_textButtonFont CONSTANT)
    Q_PROPERTY(QFont railSelectedLabel MEMBER m_railSelectedLabel CONSTANT)
    Q_PROPERTY(QFont railLabel MEMBER m_railLabel CONSTANT)
    Q_PROPERTY(QFont bottomBarSelectedLabel MEMBER m_bottomBarSelectedLabel CONSTANT)
    Q_PROPERTY(QFont bottomBarLabel MEMBER m_bottomBarLabel CONSTANT)
    Q_PROPERTY(qreal buttonRadius MEMBER m_buttonRadius CONSTANT)
    Q_PROPERTY(qreal inputRadius MEMBER m_inputRadius CONSTANT)
    Q_PROPERTY(qreal noticeRadius MEMBER m_noticeRadius CONSTANT)
    Q_PROPERTY(qreal menuRadius MEMBER m_menuRadius CONSTANT)
    Q_PROPERTY(qreal cardRadius MEMBER m_cardRadius CONSTANT)
    Q_PROPERTY(qreal fabRadius MEMBER m_fabRadius CONSTANT)
    Q_PROPERTY(qreal dialogRadius MEMBER m_dialogRadius CONSTANT)
    Q_PROPERTY(qreal chipRadius MEMBER m_chipRadius CONSTANT)
    Q_PROPERTY(qreal sheetTopRadius MEMBER m_sheetTopRadius CONSTANT)
    Q_PROPERTY(qreal sheetBottomRadius MEMBER m_sheetBottomRadius CONSTANT)
    Q_PROPERTY(qreal inputPadding MEMBER m_inputPadding CONSTANT)
    Q_PROPERTY(qreal inputBorderWidth MEMBER m_inputBorderWidth CONSTANT)
    Q_PROPERTY(qreal inputFocusedBorderWidth MEMBER m_inputFocusedBorderWidth CONSTANT)
    Q_PROPERTY(qreal filledButtonPaddingH MEMBER m_filledButtonPaddingH CONSTANT)
    Q_PROPERTY(qreal filledButtonPaddingV MEMBER m_filledButtonPaddingV CONSTANT)
    Q_PROPERTY(qreal outlinedButtonPaddingH MEMBER m_outlinedButtonPaddingH CONSTANT)
    Q_PROPERTY(qreal outlinedButtonPaddingV MEMBER m_outlinedButtonPaddingV CONSTANT)
    Q_PROPERTY(qreal textButtonPaddingH MEMBER m_textButtonPaddingH CONSTANT)
    Q_PROPERTY(qreal textButtonPaddingV MEMBER m_textButtonPaddingV CONSTANT)
    Q_PROPERTY(qreal dividerThickness MEMBER m_dividerThickness CONSTANT)
public:
    // Used by the QML engine to create the singleton, so it must stay callable without arguments.
    // It passes `shown()` to the other constructor, which does all the copying.
    explicit ThemeObject(QObject *parent = nullptr);
    // The theme of the given brightness, for tests and painters.
    explicit ThemeObject(const HudTheme &theme, QObject *parent = nullptr);

    // The theme the application shows: the dark variant, whatever the system prefers.
    static const HudTheme &shown();

    // `color` with its opacity set to `opacity`.
    Q_INVOKABLE QColor alpha(const QColor &color, qreal opacity) const { return withOpacity(color, opacity); }
    // `top` laid over `bottom` into one opaque colour.
    Q_INVOKABLE QColor over(const QColor &top, const QColor &bottom) const { return blendOver(top, bottom); }

    // Indian scripts come from fonts with a smaller ascent than the Latin one, so their line
    // puts the baseline higher: about 3 units at 16 pixels, and the text looks lifted beside
    // icons and in buttons. `baselineDrop` is how far below its own baseline a Latin line of
    // `font` would put it (0 for Latin text): room to add above text aligned at the top.
    // `centreDrop` is the same for a line centred on its box (half the difference of ascent
    // less descent). Both measure the text's first line as laid out.
    Q_INVOKABLE qreal baselineDrop(const QFont &font, const QString &text) const;
    // Use it for text centred in a button or beside an icon, and `baselineDrop` for text fixed at
    // the top. The two differ for the same text, because centring also depends on the descent.
    Q_INVOKABLE qreal centreDrop(const QFont &font, const QString &text) const;

private:
    // The initial values here and below do not last: both constructors end in the one that sets
    // every member.
    bool m_dark = true;
    int m_animationMs = 200;
    // The accent: plain lime in the dark theme, a darker green in the light one.
    QColor m_primary;
    // For text and icons on the accent: nearly black on lime in dark, white in light.
    QColor m_onPrimary;
    QColor m_secondary;
    QColor m_surface;
    QColor m_onSurface;
    // The scheme's `onSurfaceVariant` under a shorter name. The builder gives the same colour to
    // unselected icons and labels.
    QColor m_muted;
    QColor m_surfaceHighest;
    QColor m_outline;
    // Equal to `m_outline` in a theme from `buildHudTheme`, which copies one role to the other.
    QColor m_outlineVariant;
    // A generated role that can differ between the brightnesses, unlike the fixed `m_red`.
    QColor m_error;
    QColor m_tertiary;
    QColor m_windowBackground;
    // Shared by the top bar, the side rail and the bottom bar.
    QColor m_barBackground;
    QColor m_drawerBackground;
    QColor m_inputFill;
    QColor m_chipBackground;
    QColor m_chipOutline;
    QColor m_noticeBackground;
    QColor m_noticeText;
    QColor m_noticeOutline;
    // In dark it is 92 % opaque, so what lies behind a card shows through a little. `over` gives
    // the solid equivalent: #0E1424 at 0.92 on the window colour #070A12 becomes #0D1323.
    QColor m_cardColor;
    // The accent at 30 % in dark and 22 % in light.
    QColor m_cardOutline;
    QColor m_topBarBorder;
    // The accent at 18 %, slightly fainter than the 20 % of the bottom bar. Being translucent,
    // both take on some of the bar colour beneath.
    QColor m_railIndicator;
    QColor m_bottomBarIndicator;
    QColor m_listRowSelected;
    QColor m_listRowIcon;
    // The accent at 10 %, drawn behind a row whose content uses the full accent.
    QColor m_listRowSelectedBackground;
    QColor m_outlinedButtonOutline;
    QColor m_segmentedSelectedBackground;
    QColor m_segmentedOutline;
    // The accent at 35 %, the same as for sheets. Menus use the plain outline colour instead.
    QColor m_dialogOutline;
    QColor m_sheetOutline;
    QColor m_menuOutline;
    QColor m_divider;
    QColor m_progress;
    // On, the thumb is the full accent over a track of the same colour at 35 %; off, it is the
    // muted colour over the outline colour.
    QColor m_switchThumbOn;
    QColor m_switchThumbOff;
    QColor m_switchTrackOn;
    QColor m_switchTrackOff;
    // Stays the bright lime in a light theme too, where `m_primary` is darkened. The four colours
    // after it are equally independent of brightness.
    QColor m_lime;
    QColor m_cyan;
    QColor m_amber;
    QColor m_mint;
    QColor m_red;
    // The type scale, from the largest style to the smallest. Sizes are whole pixels, since
    // `TextStyle::font` rounds them.
    QFont m_displayLarge;
    QFont m_displayMedium;
    QFont m_displaySmall;
    QFont m_headlineLarge;
    QFont m_headlineMedium;
    QFont m_headlineSmall;
    QFont m_titleLarge;
    QFont m_titleMedium;
    QFont m_titleSmall;
    QFont m_bodyLarge;
    QFont m_bodyMedium;
    QFont m_bodySmall;
    QFont m_labelLarge;
    QFont m_labelMedium;
    QFont m_labelSmall;
    // 19 pixels at weight 800, smaller than the 22 of `m_titleLarge` from which it is derived.
    QFont m_topBarTitle;
    // The three button fonts share the size of `m_labelLarge`, 14 pixels, and differ in weight and
    // spacing: 800, 700 and 500, from filled to text.
    QFont m_filledButtonFont;
    QFont m_outlinedButtonFont;
    QFont m_textButtonFont;
    QFont m_railSelectedLabel;
    QFont m_railLabel;
    // The theme asks for 10.5, which rounds to 11 pixels, the same size as the rail labels.
    QFont m_bottomBarSelectedLabel;
    QFont m_bottomBarLabel;
    qreal m_buttonRadius = 0;
    qreal m_inputRadius = 0;
    qreal m_noticeRadius = 0;
    qreal m_menuRadius = 0;
    qreal m_cardRadius = 0;
    qreal m_fabRadius = 0;
    qreal m_dialogRadius = 0;
    qreal m_chipRadius = 0;
    // Sheets are the one surface with two radii: 22 at the top and 0 at the bottom, so the lower
    // edge is square.
    qreal m_sheetTopRadius = 0;
    qreal m_sheetBottomRadius = 0;
    qreal m_inputPadding = 0;
    qreal m_inputBorderWidth = 0;
    // 1.6 against 1 for the normal border. A field that reserves room for only the normal width
    // would shift its content by 0.6 on focus.
    qreal m_inputFocusedBorderWidth = 0;
    // H is horizontal and V vertical. Filled buttons have 18 and 14, outlined ones 18 and 10, text
    // buttons 12 and 8, so the kinds differ in height even with equal text.
    qreal m_filledButtonPaddingH = 0;
    qreal m_filledButtonPaddingV = 0;
    qreal m_outlinedButtonPaddingH = 0;
    qreal m_outlinedButtonPaddingV = 0;
    qreal m_textButtonPaddingH = 0;
    qreal m_textButtonPaddingV = 0;
    // The builder does not set it, so it carries the `HudTheme` default of 1.
    qreal m_dividerThickness = 0;
};
