#include "browser/core/TextSearch.h"

#include <algorithm>
#include <cctype>

namespace browser {

size_t FindIgnoringCase(std::string_view text, std::string_view pattern) {
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  const auto at = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), same);
  return at == text.end() && !pattern.empty() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

}  // namespace browser
