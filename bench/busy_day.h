// A busy day's work on the jobs tab, shared by the benchmarks: 200 deliveries under way and
// 2,000 open jobs on the board, as one jobs reply of the service.
#pragma once

#include "core/json.h"

namespace busy_day {

constexpr int kRuns = 200;
constexpr int kBoard = 2000;

enum class Change {
    None,         // the base reply
    FewFields,    // a code sent on one run, the fee of one board job: rows updated in place
    BoardShifted, // the board's first job taken by someone else, a new one at the end
    OneInTen,     // every tenth run and board job changed (fee, customer, code sent)
};

// The jobs reply of the day after `change`. Run ids are 1…200, board ids 10001…
Json jobsReply(Change change);

// One run's record as the job page loads it.
Json runRecord(int id);

} // namespace busy_day
