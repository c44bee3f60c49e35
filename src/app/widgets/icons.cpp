#include "icons.h"

#include "icon_families.h"

#include <QHash>

QPainterPath hudIconPath(const QString &name) {
    static const QHash<QString, QPainterPath (*)()> icons = [] {
        QHash<QString, QPainterPath (*)()> byName;
        for (const auto family : {hudMarkIcons(), hudDeliveryIcons(), hudPartnerIcons()}) {
            for (const HudIconDrawing &icon : family)
                byName.insert(QString::fromLatin1(icon.name), icon.draw);
        }
        return byName;
    }();
    const auto it = icons.constFind(name);
    return it == icons.constEnd() ? QPainterPath() : (*it)();
}
