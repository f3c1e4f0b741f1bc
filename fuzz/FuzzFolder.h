#pragma once
// A private folder for the files a fuzz target makes, under TMPDIR, made once
// a process.

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzztest {

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/snapdeck-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
      std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace fuzztest
