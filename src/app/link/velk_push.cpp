/*
 * Answers the push hook with an empty optional, without suspending.
 */
#include "velk_push.h"

QCoro::Task<std::optional<QString>> VelkPush::start() {
    co_return std::nullopt;
}
