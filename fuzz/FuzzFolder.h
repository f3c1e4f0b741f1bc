#pragma once
// A private folder for the files a fuzz target makes, under TMPDIR, made once
// a process and removed with everything in it when the process ends.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzztest {

inline const std::string& FuzzFolder() {
  // The exit handler's copy: static storage that no destructor ends first.
  static char made[PATH_MAX];
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/snapdeck-fuzz-XXXXXX";
    if (pattern.size() >= sizeof made || !mkdtemp(pattern.data()))
      std::abort();
    std::memcpy(made, pattern.c_str(), pattern.size() + 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }();
  return folder;
}

}  // namespace fuzztest
