#include "planted_markup.h"

#include <QSet>

namespace {

// Members whose value decides which blocks show, or is an address, a time or an id.
bool steers(const std::string &key) {
    static const QSet<QString> keys = {
        QStringLiteral("id"),     QStringLiteral("oid"),     QStringLiteral("uid"),
        QStringLiteral("kind"),   QStringLiteral("status"),  QStringLiteral("type"),
        QStringLiteral("pos"),    QStringLiteral("bg1"),     QStringLiteral("bg2"),
        QStringLiteral("color"),  QStringLiteral("url"),     QStringLiteral("link"),
        QStringLiteral("map"),    QStringLiteral("src"),     QStringLiteral("img"),
        QStringLiteral("web"),    QStringLiteral("until"),   QStringLiteral("at"),
        QStringLiteral("_at"),    QStringLiteral("made_at"), QStringLiteral("delivered_at"),
        QStringLiteral("otp"),    QStringLiteral("section"), QStringLiteral("zip"),
        QStringLiteral("sha256"), QStringLiteral("sig"),     QStringLiteral("related")};
    return keys.contains(fromStd(key));
}

// Numbers the screens show as they are written.
bool shownAsText(const std::string &key) {
    static const QSet<QString> keys = {QStringLiteral("count"),   QStringLiteral("km"),
                                       QStringLiteral("orders"),  QStringLiteral("rating"),
                                       QStringLiteral("ratings"), QStringLiteral("jobs")};
    return keys.contains(fromStd(key));
}

} // namespace

QString plantedText(const QString &text, const QString &address) {
    // The tag comes first: a text is taken for markup by the first tag of its first line.
    return QStringLiteral("<b>") + text + QStringLiteral("</b><font color=red>!</font><img src='") + address +
           QStringLiteral("'>");
}

Json plantMarkup(const Json &value, const QString &address) {
    if (value.is_string())
        return toStd(plantedText(fromStd(value.get<std::string>()), address));
    Json planted = value;
    if (value.is_array()) {
        for (Json &element : planted)
            element = plantMarkup(element, address);
    } else if (value.is_object()) {
        for (auto member = planted.begin(); member != planted.end(); ++member) {
            if (steers(member.key()))
                continue;
            if (member->is_number() && shownAsText(member.key()))
                *member = toStd(plantedText(fromStd(member->dump()), address));
            else
                *member = plantMarkup(*member, address);
        }
    }
    return planted;
}
