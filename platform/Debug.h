#pragma once
// Debug output: to stderr, only when SNAPDECK_DEBUG is set to a non-empty
// value other than "0".

namespace platform {

bool DebugEnabled();

// printf-style line to the debug output; a line end is added when missing.
void DebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
