/*
 * Checks the whole format before formatting, so a refusal leaves `out` untouched; a third
 * conversion is refused because just two integers are passed on.
 */
#include "diskserver/framework/PropertyFormat.h"

#include <cstring>

#include "imagecore/base/TextString.h"

bool FormatIntegers(TextString& out, const TextString& format, int a, int b) {
  int conversions = 0;
  for (const char* c = format.Text(); *c; ++c) {
    if (*c != '%')
      continue;
    ++c;
    if (*c == '%')
      continue;
    while (*c && std::strchr("-+ #0123456789", *c))
      ++c;
    if (!*c || !std::strchr("diuxX", *c) || ++conversions > 2)
      return false;
  }
  out.Format(format.Text(), a, b);
  return true;
}
