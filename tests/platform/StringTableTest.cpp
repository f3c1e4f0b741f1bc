#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

using namespace platform;

class StringTableLookup : public ::testing::Test {
 protected:
  void SetUp() override { table.Set(kTable, std::size(kTable)); }
  StringTable table;
  static constexpr StringTableEntry kTable[] = {
      {2, "Snapdeck Suite"}, {7, "first"}, {7, "second"}, {9, nullptr}, {35000, "JPEG"}};
};

TEST_F(StringTableLookup, FindStringAnswersTheTextOrNull) {
  struct Case {
    unsigned id;
    const char* text;
  };
  for (Case c : {Case{2, "Snapdeck Suite"}, Case{35000, "JPEG"}, Case{7, "first"}, Case{9, nullptr},
                 Case{3, nullptr}, Case{0, nullptr}}) {
    const char* found = table.Find(c.id);
    if (c.text) {
      EXPECT_STREQ(found, c.text) << c.id;
    } else {
      EXPECT_EQ(found, nullptr) << c.id;
    }
  }
}

TEST_F(StringTableLookup, LoadStringCutsToTheBufferAndAlwaysTerminates) {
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
    EXPECT_EQ(table.Load(c.id, buffer, c.size), c.copied) << c.id << "/" << c.size;
    EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
}

TEST_F(StringTableLookup, UnusableBuffersAreLeftAlone) {
  char buffer[4] = "##";
  EXPECT_EQ(table.Load(2, buffer, 0), 0);
  EXPECT_EQ(table.Load(2, buffer, -5), 0);
  EXPECT_STREQ(buffer, "##");
  EXPECT_EQ(table.Load(2, nullptr, 10), 0);
}

TEST_F(StringTableLookup, ANewTableReplacesTheOldAndNoTableHasNoTexts) {
  static constexpr StringTableEntry other[] = {{2, "Other"}};
  table.Set(other, 1);
  EXPECT_STREQ(table.Find(2), "Other");
  EXPECT_EQ(table.Find(35000), nullptr);
  table.Set(nullptr, 5);
  EXPECT_EQ(table.Find(2), nullptr);
  table.Set(kTable, 0);
  EXPECT_EQ(table.Find(2), nullptr);
}

// Tables that a library adds are searched after the module's own table, in
// the order they were added, and survive a new module table.
TEST(StringTableAdded, AddedTablesAreSearchedAfterTheModulesOwnTable) {
  StringTable table;
  static constexpr StringTableEntry own[] = {{1, "own"}, {3, nullptr}};
  static constexpr StringTableEntry library[] = {{1, "library"}, {2, "library two"}, {3, "library three"}};
  static constexpr StringTableEntry later[] = {{2, "later"}, {4, "later four"}};
  table.Set(own, std::size(own));
  EXPECT_TRUE(table.Add(library, std::size(library)));
  EXPECT_TRUE(table.Add(later, std::size(later)));
  EXPECT_TRUE(table.Add(library, std::size(library))) << "adding again changes nothing";
  EXPECT_FALSE(table.Add(nullptr, 3));
  EXPECT_FALSE(table.Add(later, 0));

  EXPECT_STREQ(table.Find(1), "own");
  EXPECT_STREQ(table.Find(2), "library two");
  EXPECT_STREQ(table.Find(3), "library three") << "an entry without text does not hide the others";
  EXPECT_STREQ(table.Find(4), "later four");
  char buffer[8];
  EXPECT_EQ(table.Load(4, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "later f");

  table.Set(nullptr, 0);
  EXPECT_STREQ(table.Find(1), "library");

  table.Remove(library);
  EXPECT_STREQ(table.Find(2), "later");
  EXPECT_EQ(table.Find(1), nullptr);
  table.Remove(later);
  EXPECT_EQ(table.Find(4), nullptr);
}

TEST(StringTableAdded, TheNumberOfAddedTablesIsBounded) {
  StringTable table;
  static StringTableEntry tables[16][1];
  size_t added = 0;
  for (auto& entries : tables) {
    entries[0] = {1, "x"};
    if (table.Add(entries, 1))
      ++added;
  }
  EXPECT_EQ(added, StringTable::kMaxAddedTables);
  for (auto& entries : tables)
    table.Remove(entries);
  EXPECT_EQ(table.Find(1), nullptr);
  EXPECT_TRUE(table.Add(tables[15], 1)) << "removing makes room again";
  table.Remove(tables[15]);
}

}  // namespace
