#include "busy_day.h"

#include <string>

namespace busy_day {

namespace {

Json run(int i, bool tenthChanged, bool codeSent) {
    const bool changed = tenthChanged && i % 10 == 0;
    return {{"id", 1 + i},
            {"order_no", "KV-" + std::to_string(20000 + i)},
            {"status", "dispatched"},
            {"name", (changed ? "Customer " : "Customer no. ") + std::to_string(i)},
            {"phone", "+9198450" + std::to_string(10000 + i)},
            {"address", std::to_string(i) + ", 4th Main Road, Koramangala"},
            {"area", "Koramangala"},
            {"city", "Bengaluru"},
            {"pincode", "560034"},
            {"cod", i % 3 == 0},
            {"collect", i % 3 == 0 ? 250.5 + i : 0},
            {"otp_sent", codeSent || changed},
            {"items", Json::array({{{"name", "Basmati rice 5 kg"}, {"qty", 1}},
                                   {{"name", "Toor dal 1 kg"}, {"qty", 2}}})},
            {"notes", "Ring the bell twice."},
            {"total", 612}};
}

} // namespace

Json jobsReply(Change change) {
    Json runs = Json::array();
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(run(i, change == Change::OneInTen, change == Change::FewFields && i == kRuns / 2));
    Json board = Json::array();
    const int first = change == Change::BoardShifted ? 1 : 0;
    for (int i = first; i < kBoard + first; ++i) {
        const bool changed =
            (change == Change::FewFields && i == kBoard / 2) || (change == Change::OneInTen && i % 10 == 0);
        board.push_back({{"id", 10001 + i},
                         {"order_no", "KV-" + std::to_string(30000 + i)},
                         {"status", "open"},
                         {"area", i % 2 ? "HSR Layout" : "Indiranagar"},
                         {"count", 1 + i % 5},
                         {"km", 0.5 + (i % 40) / 10.0},
                         {"cod", i % 4 == 0},
                         {"collect", i % 4 == 0 ? 899.0 : 0.0},
                         {"fee", changed ? 99 : 35 + i % 30}});
    }
    return {{"runs", runs},
            {"waiting", Json::array()},
            {"board", board},
            {"codes", Json::array({{{"id", 1}, {"kind", "cash"}, {"code", "123456"}, {"amount", 1740}}})},
            {"pickups", Json::array()},
            {"cash", {{"amount", 1740}, {"orders", 3}}}};
}

Json runRecord(int id) {
    return run(id - 1, false, false);
}

} // namespace busy_day
