// Which system messages the host window follows; shared by both systems so it is tested here.
#include "os_host.h"

#include <string_view>

namespace os {

SystemChange systemChangeOf(unsigned message, const char16_t *settingName) {
    switch (message) {
    case wm::dwmColorizationColorChanged:
        return SystemChange::Theme;
    case wm::settingChange:
        // The switch between light and dark apps arrives as this settings change; the many
        // others (work area, keyboard, locale...) leave the title bar alone.
        return settingName && std::u16string_view(settingName) == u"ImmersiveColorSet" ? SystemChange::Theme
                                                                                       : SystemChange::None;
    case wm::fontChange:
        return SystemChange::Fonts;
    default:
        return SystemChange::None;
    }
}

} // namespace os
