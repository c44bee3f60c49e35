#include "hud_style.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// The style is a static QML module linked into this library; this pulls in its registration.
Q_IMPORT_QML_PLUGIN(HudPlugin)

void selectHudStyle() {
    // Once per process: the style cannot change after the first control was made.
    static const bool selected = [] {
        QQuickStyle::setStyle(QStringLiteral("Hud"));
        return true;
    }();
    Q_UNUSED(selected);
}
