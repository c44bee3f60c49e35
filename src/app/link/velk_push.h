// Push messages: the application receives none. The hook stays so that the home shell starts it
// where push would begin, and nothing else has to change the day push arrives.
#pragma once

#include <optional>
#include <QCoroTask>
#include <QString>

struct VelkPush {
    // Takes nothing, does nothing, and completes at once with no value.
    static QCoro::Task<std::optional<QString>> start();
};
