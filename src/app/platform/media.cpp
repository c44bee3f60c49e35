/*
 * Loads the media module once per run and keeps the result, null included.
 */
#include "media.h"

#include "app_modules.h"

Media *media() {
    static Media *const loaded = [] {
        const auto entry = reinterpret_cast<MediaEntry>(moduleFunction(QStringLiteral("media"), DROPLINE_MEDIA_ENTRY));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}
