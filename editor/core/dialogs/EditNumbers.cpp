/*
 * Parses with the C library and then checks where it stopped, so trailing text refuses the number.
 * An empty result means the text is not acceptable.
 */
#include "editor/core/dialogs/EditNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool OnlyBlanksFrom(const char* end) {
  while (*end == ' ' || *end == '\t')
    ++end;
  return !*end;
}

}  // namespace

std::optional<long> ParseWholeNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || !OnlyBlanksFrom(end))
    return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // The finite check refuses overflow as well as typed infinities and NaN.
  if (end == begin || !std::isfinite(value) || !OnlyBlanksFrom(end))
    return std::nullopt;
  return value;
}

bool WholeNumberWithin(const std::string& text, long min, long max) {
  const std::optional<long> value = ParseWholeNumber(text);
  return value && *value >= min && *value <= max;
}

std::string IntegerRangePrompt(long min, long max) {
  return "Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
}
