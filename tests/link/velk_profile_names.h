// The name that write `i` of run `run` of the durability test shares: a prefix that says which
// write it is and a filler whose length both the child and the test compute, up to ~300 kB so
// that a write takes long enough to be cut.
#pragma once

#include <QString>

inline qsizetype profileNameLength(int run, int i) {
    return 1 + (qsizetype(run) * 7919 + qsizetype(i) * 104729) % 300000;
}

inline QString profileName(int run, int i) {
    return QStringLiteral("R%1-W%2-").arg(run).arg(i) + QString(profileNameLength(run, i), QLatin1Char('x'));
}
