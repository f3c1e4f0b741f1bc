#include "framework/app/DefaultPrinter.h"

#include <algorithm>
#include <cstdio>

namespace framework {

namespace {
constexpr std::string_view kDefaultLine = "system default destination:";
}  // namespace

std::string DefaultDestinationIn(std::string_view output) {
  size_t start = 0;
  while (start < output.size()) {
    const size_t end = std::min(output.find('\n', start), output.size());
    std::string_view line = output.substr(start, end - start);
    if (line.starts_with(kDefaultLine)) {
      line.remove_prefix(kDefaultLine.size());
      const size_t first = line.find_first_not_of(" \t");
      const size_t last = line.find_last_not_of(" \t\r");
      return first == std::string_view::npos ? std::string() : std::string(line.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return {};
}

std::string DefaultPrinterName() {
  // The C locale keeps the answer's wording fixed.
  FILE* pipe = popen("LC_ALL=C lpstat -d 2>/dev/null", "r");
  if (!pipe)
    return {};
  std::string output;
  char buffer[256];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0 && output.size() < 4096)
    output.append(buffer, got);
  pclose(pipe);
  return DefaultDestinationIn(output);
}

}  // namespace framework
