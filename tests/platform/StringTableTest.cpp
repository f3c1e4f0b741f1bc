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

// Tables that a library adds are searched after the module's own table, in
// the order they were added, and survive a new module table.
TEST(StringTableAdded, AddedTablesAreSearchedAfterTheModulesOwnTable) {
  static constexpr StringTableEntry own[] = {{1, "own"}, {3, nullptr}};
  static constexpr StringTableEntry library[] = {{1, "library"}, {2, "library two"}, {3, "library three"}};
  static constexpr StringTableEntry later[] = {{2, "later"}, {4, "later four"}};
  SetStringTable(own, std::size(own));
  EXPECT_TRUE(AddStringTable(library, std::size(library)));
  EXPECT_TRUE(AddStringTable(later, std::size(later)));
  EXPECT_TRUE(AddStringTable(library, std::size(library))) << "adding again changes nothing";
  EXPECT_FALSE(AddStringTable(nullptr, 3));
  EXPECT_FALSE(AddStringTable(later, 0));

  EXPECT_STREQ(FindString(1), "own");
  EXPECT_STREQ(FindString(2), "library two");
  EXPECT_STREQ(FindString(3), "library three") << "an entry without text does not hide the others";
  EXPECT_STREQ(FindString(4), "later four");
  char buffer[8];
  EXPECT_EQ(LoadString(4, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "later f");

  SetStringTable(nullptr, 0);
  EXPECT_STREQ(FindString(1), "library");

  RemoveStringTable(library);
  EXPECT_STREQ(FindString(2), "later");
  EXPECT_EQ(FindString(1), nullptr);
  RemoveStringTable(later);
  EXPECT_EQ(FindString(4), nullptr);
}

TEST(StringTableAdded, TheNumberOfAddedTablesIsBounded) {
  static StringTableEntry tables[16][1];
  size_t added = 0;
  for (auto& table : tables) {
    table[0] = {1, "x"};
    if (AddStringTable(table, 1))
      ++added;
  }
  EXPECT_GE(added, 4u);
  EXPECT_LT(added, std::size(tables));
  for (auto& table : tables)
    RemoveStringTable(table);
  EXPECT_EQ(FindString(1), nullptr);
  EXPECT_TRUE(AddStringTable(tables[15], 1)) << "removing makes room again";
  RemoveStringTable(tables[15]);
}

}  // namespace
