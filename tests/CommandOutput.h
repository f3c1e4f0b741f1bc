#pragma once
// What a shell command prints on its standard output; empty when it cannot
// run or ends with a failure.

#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return out;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
    out.append(chunk, n);
  if (pclose(pipe) != 0)
    out.clear();
  return out;
}
