#include "fileformats/RefusalNote.h"

#include <cstdio>
#include <new>
#include <utility>

void RefusalNote::Note(std::string_view reason) noexcept {
  if (!text_.empty())
    return;
  try {
    text_.assign(reason);
  } catch (const std::bad_alloc&) {
    text_.clear();
  }
}

void RefusalNote::Note(std::string_view before, int64_t number, std::string_view after) noexcept {
  if (!text_.empty())
    return;
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
  Note(before, std::string_view(digits, static_cast<size_t>(length)));
  if (!text_.empty())
    Append(after);
}

void RefusalNote::Note(std::string_view before, std::string_view detail) noexcept {
  if (!text_.empty())
    return;
  Note(before);
  Append(detail);
}

void RefusalNote::Append(std::string_view more) noexcept {
  try {
    text_.append(more);
  } catch (const std::bad_alloc&) {
    text_.clear();
  }
}

void RefusalNote::Adopt(RefusalNote& other) noexcept {
  if (text_.empty())
    text_.swap(other.text_);
  other.text_.clear();
}

std::string RefusalNote::Take() noexcept {
  std::string text;
  text.swap(text_);
  return text;
}
