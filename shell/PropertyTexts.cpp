#include "shell/PropertyTexts.h"

#include <algorithm>
#include <charconv>

namespace shell {

namespace {

constexpr size_t kCommentLead = 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CameraFolderNumber(const std::string& path) {
  if (path.size() < 2)
    return 0;
  const auto digit = std::find_if(path.begin(), path.end(), IsDigit);
  const char* start = path.data() + (digit - path.begin());
  int number = 0;
  // Digits beyond an int's range give no number.
  if (std::from_chars(start, path.data() + path.size(), number).ec != std::errc())
    return 0;
  return number;
}

std::string CommentText(const std::string& comment) {
  const std::string lead = comment.substr(0, kCommentLead);
  return lead.find_first_not_of(' ') == std::string::npos ? std::string() : comment;
}

}  // namespace shell
