#pragma once
// Runs a command through the shell, for the tests that check our files with
// outside tools or look at built binaries.

#include <cstdio>
#include <string>

// Its output (stdout and stderr) goes to `output`. True when it exits with 0.
inline bool RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return false;
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, n);
  const int status = pclose(pipe);
  if (output)
    *output = text;
  return status == 0;
}
