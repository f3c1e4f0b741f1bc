#pragma once
// The folder of the running program.

#include <string>

namespace platform {

// Absolute folder of the executable, without a trailing slash ("/" for the root).
// Empty when it cannot be found.
std::string ProgramDir();

}  // namespace platform
