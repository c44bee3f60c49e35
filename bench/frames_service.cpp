#include "frames_service.h"

#include "support/scripted_server.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

QByteArray dumped(const Json &json) {
    return QByteArray::fromStdString(json.dump());
}

// A picture of the placements, as the service's image store sends it.
QByteArray picture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(image.rect().adjusted(20, 20, -20, -20));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One item of each kind in each strip, and two pop-ups (closing the first shows the second).
Json placements(const std::string &origin) {
    return {{"ok", true},
            {"items",
             {{{"id", "top-rain"},
               {"pos", "top"},
               {"type", "text"},
               {"bg1", "#0E7490"},
               {"bg2", "#155E75"},
               {"title", "Rain expected this evening"},
               {"text", "Ride slow and keep parcels dry — rain covers are at the store counter."},
               {"label", "Safety tips"},
               {"url", origin + "/help/"}},
              {{"id", "top-bonus"},
               {"pos", "top"},
               {"type", "countdown"},
               {"bg1", "#3F6212"},
               {"bg2", "#1A2E05"},
               {"title", "Weekend bonus ends in"},
               {"until", "2099-01-01T10:00"},
               {"after", "The weekend bonus has ended."}},
              {{"id", "bottom-links"},
               {"pos", "bottom"},
               {"type", "buttons"},
               {"items",
                {{{"label", "Help centre"}, {"url", origin + "/help/"}},
                 {{"label", "Call the store"}, {"url", "tel:+918041234567"}, {"kind", "ghost"}}}}},
              {{"id", "bottom-helmet"},
               {"pos", "bottom"},
               {"type", "image"},
               {"src", origin + "/img/banner.png"},
               {"alt", "Ride safe"},
               {"caption", "Helmet on, every ride."}},
              {{"id", "bottom-tips"},
               {"pos", "bottom"},
               {"type", "slider"},
               {"title", "Tips from partners"},
               {"items",
                {{{"icon", "📦"}, {"title", "Check the seal"}, {"text", "Look at the seal before you leave."}},
                 {{"icon", "🔋"}, {"title", "Charge up"}, {"text", "Start the day with a full battery."}},
                 {{"img", origin + "/img/card.png"}, {"title", "Night rides"}}}}},
              {{"id", "popup-new"},
               {"pos", "popup"},
               {"type", "cards"},
               {"title", "New this week"},
               {"items",
                {{{"img", origin + "/img/card.png"}, {"title", "Return pickups"}},
                 {{"icon", "💵"}, {"title", "Cash hand-back"}, {"text", "Hand cash back with your code."}}}}},
              {{"id", "popup-safety"},
               {"pos", "popup"},
               {"type", "text"},
               {"bg1", "#7C2D12"},
               {"bg2", "#431407"},
               {"title", "Helmet check"},
               {"text", "Show your helmet at the counter this week and get a free rain cover."}}}}};
}

// Help topics with steps, flow and tips, as the help desk sends them.
Json helpTopics() {
    Json topics = Json::array();
    for (int i = 0; i < 8; ++i)
        topics.push_back({{"id", "topic-" + std::to_string(i)},
                          {"icon", "📦"},
                          {"title", "How the day works, part " + std::to_string(i + 1)},
                          {"summary", "What to do at the store, on the road and at the door."},
                          {"purpose", "No delivery is lost because of a weak network."},
                          {"steps",
                           {"Go online on the Jobs tab.", "Accept a job from the board.",
                            "Show the pickup code at the counter.", "Deliver with the customer's code."}},
                          {"flow", {"The top bar shows how many deliveries wait; tap it to send them now."}},
                          {"tips", {"Call the customer before you give up: many come down in a minute."}},
                          {"tags", {"jobs", "code", "proof"}}});
    return {{"topics", topics}};
}

} // namespace

FramesService::~FramesService() {
    quit();
    wait();
}

QString FramesService::begin() {
    start();
    while (m_port.load() < 0)
        QThread::msleep(5);
    return m_port.load() > 0 ? QStringLiteral("http://127.0.0.1:%1").arg(m_port.load()) : QString();
}

void FramesService::run() {
    ScriptedServer server;
    if (!server.isListening()) {
        m_port = 0;
        return;
    }
    const std::string origin = server.origin().toStdString();
    const QByteArray me = dumped({{"id", 17},
                                  {"business", "shop"},
                                  {"name", "Asha Verma"},
                                  {"phone", "+919845012345"},
                                  {"vehicle", "scooter"},
                                  {"partner", true},
                                  {"online", true},
                                  {"active", true},
                                  {"approved", true}});
    const QByteArray replies[] = {dumped(busy_day::jobsReply(busy_day::Change::None)),
                                  dumped(busy_day::jobsReply(busy_day::Change::FewFields)),
                                  dumped(busy_day::jobsReply(busy_day::Change::BoardShifted)),
                                  dumped(busy_day::jobsReply(busy_day::Change::OneInTen))};
    server.on("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(200, me));
    server.on("GET", QStringLiteral("/api/v1/delivery/jobs"), [this, &replies](const ScriptedRequest &) {
        return ScriptedReply::json(200, replies[m_change.load()]);
    });
    for (int id = 1; id <= busy_day::kRuns; ++id)
        server.on("GET", QStringLiteral("/api/v1/delivery/jobs/%1").arg(id),
                  ScriptedReply::json(200, dumped(busy_day::runRecord(id))));
    server.on("POST", QStringLiteral("/api/v1/delivery/location"),
              ScriptedReply::json(200, QByteArray("{}")));
    server.on("GET", QStringLiteral("/api/v1/help/app/delivery"),
              ScriptedReply::json(200, dumped(helpTopics())));
    server.on("GET", QStringLiteral("/api/v1/apps/placements"),
              ScriptedReply::json(200, m_placements ? dumped(placements(origin))
                                                    : QByteArray(R"({"ok":true,"items":[]})")));
    server.on("GET", QStringLiteral("/img/banner.png"),
              ScriptedReply::text(200, picture({1200, 240}, QColor(0x15, 0x5E, 0x75)), "image/png"));
    server.on("GET", QStringLiteral("/img/card.png"),
              ScriptedReply::text(200, picture({480, 320}, QColor(0x3F, 0x62, 0x12)), "image/png"));
    m_port = server.port();
    exec();
}
