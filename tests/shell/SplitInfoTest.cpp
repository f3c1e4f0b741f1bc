#include <gtest/gtest.h>

#include "shell/SplitInfo.h"

TEST(SplitInfo, SavedSizesHoldOnlyOnAScreenAtLeastAsLarge) {
  struct Case {
    const char* name;
    const char* saved;
    framework::ScreenSize screen;
    shell::SplitSizes expected;
  };
  // The client is 1000 x 600: the default is 200 wide and 300 high.
  const Case cases[] = {
      {"first run", "*", {1280, 1024}, {200, 300}},
      {"same screen", "1280 1024 260 410", {1280, 1024}, {260, 410}},
      {"larger screen now", "1280 1024 260 410", {1600, 1200}, {260, 410}},
      {"written on a larger screen", "1280 1024 260 410", {1024, 768}, {200, 300}},
      {"wider only", "1280 1024 260 410", {1600, 1000}, {200, 300}},
      {"three values", "1280 1024 260", {1280, 1024}, {200, 300}},
      {"not numbers", "wide high 260 410", {1280, 1024}, {200, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::ChooseSplitSizes(c.saved, c.screen, 1000, 600), c.expected) << c.name;
}

TEST(SplitInfo, WhatIsWrittenReadsBack) {
  const std::string saved = shell::FormatSplitInfo({1280, 1024}, {230, 417});
  EXPECT_EQ(saved, "1280 1024 230 417");
  EXPECT_EQ(shell::ChooseSplitSizes(saved, {1280, 1024}, 10, 10), (shell::SplitSizes{230, 417}));
}
