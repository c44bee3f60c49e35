#include "scenes.h"

namespace {

StageOptions scene(const char *scenario, const char *view = "", qint64 id = 0, const char *tab = "") {
    StageOptions options;
    options.scenario = QString::fromUtf8(scenario);
    options.view = QString::fromUtf8(view);
    options.id = id;
    options.tab = QString::fromUtf8(tab);
    return options;
}

} // namespace

const QList<Scene> &stagedScenes() {
    static const QList<Scene> all = {
        {"login", scene("first-run")},
        {"login, link refused", scene("login-refused")},
        {"pending", scene("pending")},
        {"rejected", scene("rejected")},
        {"jobs tab", scene("jobs")},
        {"new-job notice", scene("new-job")},
        {"new-job and copy notices", scene("new-job-and-copy")},
        {"money tab", scene("money-partner", "", 0, "MoneyScreen")},
        {"money tab, refused", scene("money-refused", "", 0, "MoneyScreen")},
        {"me tab", scene("me", "", 0, "MeScreen")},
        {"sign-out dialog", scene("sign-out", "", 0, "MeScreen")},
        {"history", scene("money-partner", "HistoryScreen")},
        {"job page", scene("job-cod", "JobScreen", 1042)},
        {"job page, proof refused", scene("jobs", "JobScreen", 1044)},
        {"pickup page", scene("pickup", "PickupScreen", 301)},
        {"deliver sheet", scene("deliver-sheet", "JobScreen", 1042)},
        {"deliver sheet, location off", scene("deliver-sheet-no-location", "JobScreen", 1042)},
        {"fail dialog", scene("fail-dialog", "JobScreen", 1042)},
        {"not delivered dialog", scene("not-delivered", "JobScreen", 1042)},
        {"help, topics closed", scene("help")},
        {"help, a topic open", scene("help-topic")},
        {"help, an answer with sources", scene("help-answer")},
        {"help, contact form", scene("help-contact")},
        {"apps page", scene("apps")},
        {"apps page with an update", scene("apps-update")},
        {"update under way", scene("apps-updating")},
        {"update not installed", scene("apps-not-installed")},
        {"photo picker", scene("photo-picker")},
        {"placement strips", scene("places")},
        {"placement strips, every kind", scene("places-every-kind")},
        {"pop-up, text", scene("places-popup-text")},
        {"pop-up, picture", scene("places-popup-image")},
        {"pop-up, cards", scene("places-popup-cards")},
        {"pop-up, countdown", scene("places-popup-countdown")},
        {"pop-up, buttons", scene("places-popup-buttons")},
        {"pop-up, quote", scene("places-popup-quote")},
        {"pop-up, video", scene("places-popup-video")},
    };
    return all;
}
