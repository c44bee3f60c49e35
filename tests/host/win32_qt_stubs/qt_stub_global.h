// The few basic Qt types of the declarations here, as Qt defines them on 64-bit Windows.
#pragma once

#include <cstdint>

using qintptr = long long;
using quintptr = unsigned long long;
using WId = quintptr;

class QByteArray;

using qsizetype = long long;
using QFunctionPointer = void (*)();
