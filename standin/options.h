// The stand-in's command line.
#pragma once

#include "service.h"

#include <optional>
#include <string>

// The options, or nothing after printing why they cannot be used (or the help text).
std::optional<ServiceOptions> parseOptions(int argc, char **argv);
