// The few basic Qt types of the declarations here, as Qt defines them on 64-bit Windows.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define Q_OS_WIN
#endif

using qint64 = long long;
using quint64 = unsigned long long;
using qlonglong = long long;
using qintptr = long long;
using quintptr = unsigned long long;
using WId = quintptr;

class QByteArray;

using qsizetype = long long;
using QFunctionPointer = void (*)();

namespace Qt {
enum CaseSensitivity { CaseInsensitive, CaseSensitive };
}

// Sets of flags of an enum, as QFlags keeps them: built from one flag, joined with |.
template <typename Enum> class QFlags {
public:
    using enum_type = Enum;
    constexpr QFlags() noexcept = default;
    constexpr QFlags(Enum flag) noexcept : m_value(int(flag)) {}
    constexpr QFlags operator|(Enum flag) const noexcept { return QFlags(m_value | int(flag)); }
    constexpr QFlags operator|(QFlags other) const noexcept { return QFlags(m_value | other.m_value); }
    constexpr QFlags &operator|=(Enum flag) noexcept {
        m_value |= int(flag);
        return *this;
    }

private:
    constexpr explicit QFlags(int value) noexcept : m_value(value) {}
    int m_value = 0;
};

#define Q_DECLARE_FLAGS(Flags, Enum) using Flags = QFlags<Enum>;
#define Q_DECLARE_OPERATORS_FOR_FLAGS(Flags)                                                                 \
    constexpr Flags operator|(Flags::enum_type first, Flags::enum_type second) noexcept {                    \
        return Flags(first) | second;                                                                        \
    }
