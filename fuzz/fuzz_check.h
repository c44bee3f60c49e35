// What a fuzz target asserts besides not crashing: a broken rule ends the run with its name, so
// the input that broke it is kept as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void check(bool holds, const char *rule) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken rule: %s\n", rule);
    std::abort();
}
