#include "platform/Paths.h"

#include <algorithm>

namespace platform {

bool IsSafeLeafName(std::string_view name) {
  if (name.empty() || name.size() > kMaxLeafName || name == "." || name == ".." ||
      name.find_first_not_of(' ') == std::string_view::npos)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte == '/' || byte < 0x20 || byte == 0x7F;
  });
}

std::optional<std::string> SafeLeafName(std::string_view name) {
  size_t slash = name.rfind('/');
  std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (!IsSafeLeafName(leaf))
    return std::nullopt;
  return std::string(leaf);
}

}  // namespace platform
