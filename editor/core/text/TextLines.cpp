#include "editor/core/text/TextLines.h"

#include <algorithm>

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\r')) + 1; }

std::string GetLine(const std::string& text, int index) {
  size_t begin = 0;
  for (int line = 0; line < index; ++line) {
    begin = text.find('\r', begin);
    if (begin == std::string::npos)
      return {};
    ++begin;
    if (begin < text.size() && text[begin] == '\n')
      ++begin;
  }
  const size_t end = text.find('\r', begin);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  const int count = LineCount(text);
  for (int index = 0; index < count; ++index)
    lines.push_back(GetLine(text, index));
  return lines;
}
