#include "scenarios.h"

#include "support/fake_platform.h"

#include <functional>
#include <map>

namespace {

void signIn(FakePlatform &device, const char *me) {
    device.secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("screenshot-token"));
    device.prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
}

const std::map<QString, std::function<void(FakePlatform &)>> &scenarios() {
    static const std::map<QString, std::function<void(FakePlatform &)>> all = {
        {QStringLiteral("first-run"), [](FakePlatform &) {}},
        {QStringLiteral("pending"),
         [](FakePlatform &d) {
             signIn(d, R"({"id":21,"business":"Fresh Mart","name":"Ravi Kumar","partner":true,"active":false,)"
                       R"("deposit":{"status":"pending","amount":500,"link":"https://pay.example/d/21"}})");
         }},
        {QStringLiteral("rejected"),
         [](FakePlatform &d) {
             signIn(d, R"({"id":22,"business":"Fresh Mart","name":"Meena","active":false,"status":"rejected"})");
         }},
        {QStringLiteral("home"),
         [](FakePlatform &d) {
             signIn(d, R"({"id":17,"business":"Fresh Mart","name":"Asha Devi","partner":true,"online":true,)"
                       R"("active":true,"vehicle":"bike","rating":4.8})");
         }},
    };
    return all;
}

} // namespace

QStringList scenarioNames() {
    QStringList names;
    for (const auto &[name, seed] : scenarios())
        names << name;
    return names;
}

bool seedScenario(const QString &name, FakePlatform &device) {
    const auto it = scenarios().find(name);
    if (it == scenarios().end())
        return false;
    it->second(device);
    return true;
}
