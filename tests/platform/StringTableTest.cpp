#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

using namespace platform;

class StringTable : public ::testing::Test {
 protected:
  void SetUp() override { SetStringTable(kTable, std::size(kTable)); }
  void TearDown() override { SetStringTable(nullptr, 0); }
  static constexpr StringTableEntry kTable[] = {
      {2, "Snapdeck Suite"}, {7, "first"}, {7, "second"}, {9, nullptr}, {35000, "JPEG"}};
};

TEST_F(StringTable, FindStringAnswersTheTextOrNull) {
  struct Case {
    unsigned id;
    const char* text;
  };
  for (Case c : {Case{2, "Snapdeck Suite"}, Case{35000, "JPEG"}, Case{7, "first"}, Case{9, nullptr},
                 Case{3, nullptr}, Case{0, nullptr}}) {
    const char* found = FindString(c.id);
    if (c.text) {
      EXPECT_STREQ(found, c.text) << c.id;
    } else {
      EXPECT_EQ(found, nullptr) << c.id;
    }
  }
}

TEST_F(StringTable, LoadStringCutsToTheBufferAndAlwaysTerminates) {
  struct Case {
    unsigned id;
    int size;
    int copied;
    const char* text;
  };
  for (Case c : {Case{2, 64, 14, "Snapdeck Suite"}, Case{2, 15, 14, "Snapdeck Suite"}, Case{2, 14, 13, "Snapdeck Suit"},
                 Case{2, 4, 3, "Sna"}, Case{2, 1, 0, ""}, Case{3, 64, 0, ""}, Case{9, 64, 0, ""}}) {
    char buffer[65];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LoadString(c.id, buffer, c.size), c.copied) << c.id << "/" << c.size;
    EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
}

TEST_F(StringTable, UnusableBuffersAreLeftAlone) {
  char buffer[4] = "##";
  EXPECT_EQ(LoadString(2, buffer, 0), 0);
  EXPECT_EQ(LoadString(2, buffer, -5), 0);
  EXPECT_STREQ(buffer, "##");
  EXPECT_EQ(LoadString(2, nullptr, 10), 0);
}

TEST_F(StringTable, ANewTableReplacesTheOldAndNoTableHasNoTexts) {
  static constexpr StringTableEntry other[] = {{2, "Other"}};
  SetStringTable(other, 1);
  EXPECT_STREQ(FindString(2), "Other");
  EXPECT_EQ(FindString(35000), nullptr);
  SetStringTable(nullptr, 5);
  EXPECT_EQ(FindString(2), nullptr);
  SetStringTable(kTable, 0);
  EXPECT_EQ(FindString(2), nullptr);
}

}  // namespace
