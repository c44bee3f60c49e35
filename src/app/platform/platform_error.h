// A platform facility could not do what was asked (folder, window, library).
#pragma once

#include <stdexcept>

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
