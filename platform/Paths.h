#pragma once
// Path limits and the rule for names that come from outside (camera files and
// folders, names typed by the user) before they become file names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes of the longest path the program handles, terminator included: a path
// holds at most kMaxPath - 1 characters. Longer paths are refused, never cut.
constexpr size_t kMaxPath = 4096;

// Bytes of the longest file name (one path component) the file systems take.
constexpr size_t kMaxLeafName = 255;

// True when `name` can be used as it stands as one file name inside a folder:
// 1 to kMaxLeafName bytes, not "." or "..", not blanks only, no '/', no NUL
// and no control character.
bool IsSafeLeafName(std::string_view name);

// The last '/'-separated component of `name` when that is a safe leaf name;
// nullopt otherwise, and the caller falls back to a name of its own.
std::optional<std::string> SafeLeafName(std::string_view name);

}  // namespace platform
