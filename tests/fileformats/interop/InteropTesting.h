#pragma once
// Helpers of the interop tests: where the outside tools live, skipping a test
// when one is missing, and running a command.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace interop {

inline constexpr char kCjpeg[] = "/usr/bin/cjpeg";
inline constexpr char kConvert[] = "/usr/bin/convert";
inline constexpr char kDjpeg[] = "/usr/bin/djpeg";
inline constexpr char kExiftool[] = "/usr/bin/exiftool";
inline constexpr char kExiv2[] = "/usr/bin/exiv2";
inline constexpr char kTiffcp[] = "/usr/bin/tiffcp";
inline constexpr char kTiffinfo[] = "/usr/bin/tiffinfo";

inline bool HaveTool(const char* path) { return std::filesystem::exists(path); }

// Which streams of a command RunTool keeps.
enum class Streams { kOutputAndErrors, kOutputOnly };

// Runs `command` through the shell; true when it exited with 0. `output`,
// when given, receives what it printed.
inline bool RunTool(const std::string& command, std::string* output = nullptr,
                    Streams streams = Streams::kOutputAndErrors) {
  FILE* pipe = popen((streams == Streams::kOutputAndErrors ? command + " 2>&1" : command).c_str(), "r");
  if (!pipe)
    return false;
  std::string text;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, got);
  if (output)
    *output = std::move(text);
  return pclose(pipe) == 0;
}

}  // namespace interop

// Skips the test when one of the tools is not installed.
#define REQUIRE_TOOLS(...)                                        \
  do {                                                            \
    for (const char* tool : {__VA_ARGS__})                        \
      if (!interop::HaveTool(tool))                               \
        GTEST_SKIP() << tool << " is not installed";              \
  } while (0)
