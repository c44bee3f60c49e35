#include "velk_offer.h"

#include "velk_link_text.h"

#include <QDateTime>
#include <QUrl>

namespace {

// The registry's numbers: a fraction is cut; absent or not a number counts as 0.
qint64 wholeOrZero(const Json &info, const char *name) {
    return asInteger(member(info, name)).value_or(0);
}

QString textOrEmpty(const Json &info, const char *name) {
    const Json *value = member(info, name);
    return value && value->is_string() ? fromStd(value->get_ref<const std::string &>()) : QString();
}

} // namespace

std::optional<VelkUpdate> velkOfferFrom(const VelkApp &app, const std::optional<Json> &info,
                                        qint64 currentBuild) {
    if (!info || !info->is_object())
        return std::nullopt;
    const qint64 build = wholeOrZero(*info, "build");
    if (build <= currentBuild)
        return std::nullopt;
    const QString zip = textOrEmpty(*info, "zip");
    const QUrl address(zip, QUrl::StrictMode);
    if (zip.isEmpty() || !address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty())
        return std::nullopt;
    return VelkUpdate{
        app, build, wholeOrZero(*info, "size"), zip, textOrEmpty(*info, "sha256"), textOrEmpty(*info, "sig")};
}

std::optional<VelkUpdate> velkOffer(const VelkApp &app, qint64 currentBuild) {
#ifdef Q_OS_WIN
    return velkOfferFrom(app, app.windows, currentBuild);
#else
    return velkOfferFrom(app, app.linuxInstall, currentBuild);
#endif
}

QString velkBuildDate(qint64 build) {
    // Build numbers count minutes from 2026-01-01 00:00 UTC; the date is the one in India. Whole
    // days first, so that no build a registry may name overflows on the way (one past any date
    // gives no text).
    const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)
                             .addDays(build / (24 * 60))
                             .addSecs((build % (24 * 60) + 330) * 60);
    return at.toString(QStringLiteral("dd-MM-yyyy"));
}

QString velkDownloadText(std::optional<double> fraction) {
    if (!fraction)
        return rt(QStringLiteral("Downloading…"));
    return rt(QStringLiteral("Downloading…")) + QStringLiteral("  ") +
           QString::number(qRound64(*fraction * 100)) + QLatin1Char('%');
}
