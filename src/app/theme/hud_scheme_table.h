// The colour roles generated from the lime seed 0xFFA3E635 by the tonal-spot palette method
// (tonal palettes in the HCT colour space, contrast level 0), for both brightnesses. The HUD
// overrides the accent, secondary, surface, text, outline and highest-container roles; every
// other role (error, tertiary, the other containers…) keeps the value in this table.
//
// | role                     | dark       | light      |
// |--------------------------|------------|------------|
// | primaryContainer         | 0xFF374D14 | 0xFFCFEDA1 |
// | onPrimaryContainer       | 0xFFCFEDA1 | 0xFF374D14 |
// | onSecondary              | 0xFF2B331E | 0xFFFFFFFF |
// | secondaryContainer       | 0xFF414A32 | 0xFFDCE7C7 |
// | onSecondaryContainer     | 0xFFDCE7C7 | 0xFF414A32 |
// | tertiary                 | 0xFFA0D0CA | 0xFF396662 |
// | onTertiary               | 0xFF003734 | 0xFFFFFFFF |
// | tertiaryContainer        | 0xFF1F4E4A | 0xFFBCECE6 |
// | onTertiaryContainer      | 0xFFBCECE6 | 0xFF1F4E4A |
// | error                    | 0xFFFFB4AB | 0xFFBA1A1A |
// | onError                  | 0xFF690005 | 0xFFFFFFFF |
// | errorContainer           | 0xFF93000A | 0xFFFFDAD6 |
// | onErrorContainer         | 0xFFFFDAD6 | 0xFF93000A |
// | surfaceContainerLowest   | 0xFF0D0F09 | 0xFFFFFFFF |
// | surfaceContainerLow      | 0xFF1A1C16 | 0xFFF4F4E9 |
// | surfaceContainer         | 0xFF1E2019 | 0xFFEEEFE3 |
// | surfaceContainerHigh     | 0xFF292B23 | 0xFFE8E9DE |
// | inverseSurface           | 0xFFE2E3D8 | 0xFF2F312A |
// | onInverseSurface         | 0xFF2F312A | 0xFFF1F2E6 |
// | inversePrimary           | 0xFF4E6629 | 0xFFB4D088 |
// | shadow, scrim            | 0xFF000000 | 0xFF000000 |
// | surfaceTint (= primary)  | 0xFFB4D088 | 0xFF4E6629 |
//
// Generated before the HUD overrides (kept for reference): primary 0xFFB4D088 / 0xFF4E6629,
// secondary 0xFFC0CAAC / 0xFF586249, surface 0xFF12140E / 0xFFFAFAEE, onSurface 0xFFE2E3D8 /
// 0xFF1A1C16, onSurfaceVariant 0xFFC5C8B9 / 0xFF45483D, surfaceContainerHighest 0xFF33362E /
// 0xFFE2E3D8, outline 0xFF8F9285 / 0xFF75786C, outlineVariant 0xFF45483D / 0xFFC5C8B9.
#pragma once

#include "hud_theme.h"

inline ColorScheme generatedLimeScheme(Brightness brightness) {
    const bool dark = brightness == Brightness::Dark;
    auto pick = [dark](QRgb darkValue, QRgb lightValue) {
        return QColor::fromRgba(dark ? darkValue : lightValue);
    };
    ColorScheme s;
    s.brightness = brightness;
    s.primary = pick(0xFFB4D088, 0xFF4E6629);
    s.onPrimary = pick(0xFF213600, 0xFFFFFFFF);
    s.primaryContainer = pick(0xFF374D14, 0xFFCFEDA1);
    s.onPrimaryContainer = pick(0xFFCFEDA1, 0xFF374D14);
    s.secondary = pick(0xFFC0CAAC, 0xFF586249);
    s.onSecondary = pick(0xFF2B331E, 0xFFFFFFFF);
    s.secondaryContainer = pick(0xFF414A32, 0xFFDCE7C7);
    s.onSecondaryContainer = pick(0xFFDCE7C7, 0xFF414A32);
    s.tertiary = pick(0xFFA0D0CA, 0xFF396662);
    s.onTertiary = pick(0xFF003734, 0xFFFFFFFF);
    s.tertiaryContainer = pick(0xFF1F4E4A, 0xFFBCECE6);
    s.onTertiaryContainer = pick(0xFFBCECE6, 0xFF1F4E4A);
    s.error = pick(0xFFFFB4AB, 0xFFBA1A1A);
    s.onError = pick(0xFF690005, 0xFFFFFFFF);
    s.errorContainer = pick(0xFF93000A, 0xFFFFDAD6);
    s.onErrorContainer = pick(0xFFFFDAD6, 0xFF93000A);
    s.surface = pick(0xFF12140E, 0xFFFAFAEE);
    s.onSurface = pick(0xFFE2E3D8, 0xFF1A1C16);
    s.onSurfaceVariant = pick(0xFFC5C8B9, 0xFF45483D);
    s.surfaceContainerLowest = pick(0xFF0D0F09, 0xFFFFFFFF);
    s.surfaceContainerLow = pick(0xFF1A1C16, 0xFFF4F4E9);
    s.surfaceContainer = pick(0xFF1E2019, 0xFFEEEFE3);
    s.surfaceContainerHigh = pick(0xFF292B23, 0xFFE8E9DE);
    s.surfaceContainerHighest = pick(0xFF33362E, 0xFFE2E3D8);
    s.outline = pick(0xFF8F9285, 0xFF75786C);
    s.outlineVariant = pick(0xFF45483D, 0xFFC5C8B9);
    s.inverseSurface = pick(0xFFE2E3D8, 0xFF2F312A);
    s.onInverseSurface = pick(0xFF2F312A, 0xFFF1F2E6);
    s.inversePrimary = pick(0xFF4E6629, 0xFFB4D088);
    s.shadow = pick(0xFF000000, 0xFF000000);
    s.scrim = pick(0xFF000000, 0xFF000000);
    s.surfaceTint = s.primary;
    return s;
}
