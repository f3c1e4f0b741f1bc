#pragma once
// Running an outside command from a test: one runner for every test folder.

#include <cstdio>
#include <string>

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
