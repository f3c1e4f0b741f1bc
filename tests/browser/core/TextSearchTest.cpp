#include "browser/core/TextSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(FindIgnoringCase, FindsTheFirstPlaceLettersMatchWhateverTheirCase) {
  struct Case {
    const char* text;
    const char* pattern;
    size_t at;
  };
  constexpr size_t kNone = std::string_view::npos;
  const Case cases[] = {
      {"IMG_0001.JPG", ".jpg", 8},  {"beach Beach", "BEACH", 0}, {"a.jpeg", ".jpg", kNone},
      {"Ünïcode", "ünï", kNone},   // bytes beyond ASCII compare as they are
      {"Ünïcode", "Ünï", 0},       {"short", "shorter", kNone}, {"abc", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browser::FindIgnoringCase(c.text, c.pattern), c.at) << c.text << " / " << c.pattern;
}

}  // namespace
