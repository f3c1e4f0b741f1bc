#pragma once
// Searching text the way file names and comments are compared here: ASCII
// letters without regard to case, every other byte as it is.

#include <string>
#include <string_view>

namespace browser {

// Where `pattern` first occurs in `text`, or std::string_view::npos.
size_t FindIgnoringCase(std::string_view text, std::string_view pattern);

}  // namespace browser
