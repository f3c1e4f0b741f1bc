/*
 * Checks the doubly linked list that holds tag entries. Entries are made on the heap and handed
 * over with Add, or made by SetValue, which finds the entry by key or appends one and then stores
 * by its kind. Remove hands an entry back to the caller, and adding it to another list moves it
 * there. After changes the tests walk the chain forwards and backwards, because a wrong link in
 * one direction would not show in the other.
 */
#include "fileformats/TagList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<PropertyKey> Keys(const TagList& list) {
  std::vector<PropertyKey> keys;
  for (TagEntry* entry = list.First(); entry; entry = list.NextOf(entry))
    keys.push_back(entry->Key());
  return keys;
}

// Walks the list backwards through the previous links.
std::vector<PropertyKey> KeysBackwards(const TagList& list) {
  // Each key goes in at the front, so the result reads in list order and can be compared directly
  // with that of Keys.
  std::vector<PropertyKey> keys;
  for (TagEntry* entry = list.Last(); entry; entry = entry->Previous())
    keys.insert(keys.begin(), entry->Key());
  return keys;
}

// The caller owns the new entry until it is added to a list.
TagEntry* NewShort(PropertyKey key, uint16_t value) {
  auto* entry = new TagEntry;
  entry->Define(key, kTagShort, 1);
  entry->SetShort(value);
  return entry;
}

TEST(TagList, ANewListIsEmptyWithOriginZero) {
  TagList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.GetOrigin(), 0u);
  EXPECT_EQ(list.Find(1), nullptr);
  // Stepping on from null is allowed and gives null.
  EXPECT_EQ(list.NextOf(nullptr), nullptr);
  list.SetOrigin(kOriginExif);
  EXPECT_EQ(list.GetOrigin(), 2u);
}

TEST(TagList, AddAppendsAndLinksBothWays) {
  TagList list;
  list.Add(NewShort(1, 0));
  // Adding null is ignored: it leaves neither an entry nor a gap between 1 and 2.
  list.Add(nullptr);
  list.Add(NewShort(2, 0));
  list.Add(NewShort(3, 0));
  EXPECT_EQ(Keys(list), (std::vector<PropertyKey>{1, 2, 3}));
  EXPECT_EQ(KeysBackwards(list), (std::vector<PropertyKey>{1, 2, 3}));
  EXPECT_EQ(list.First()->List(), &list);
  EXPECT_EQ(list.Last()->Next(), nullptr);
}

TEST(TagList, RemoveUnlinksWithoutDeletingAndKeepsTheChainWhole) {
  struct Case {
    int removed;  // index into 1, 2, 3; 3 entries unless `only`
    bool only;
    std::vector<PropertyKey> left;
  };
  // The rows remove the head, the middle, the tail and the sole entry, the four cases in which
  // different neighbours or list ends have to be patched.
  const Case cases[] = {{0, false, {2, 3}}, {1, false, {1, 3}}, {2, false, {1, 2}}, {0, true, {}}};
  for (const Case& c : cases) {
    TagList list;
    std::vector<TagEntry*> entries;
    for (PropertyKey key = 1; key <= (c.only ? 1u : 3u); ++key) {
      entries.push_back(NewShort(key, 0));
      list.Add(entries.back());
    }
    // The pointer is kept here because the list no longer leads to the entry once it is removed.
    TagEntry* removed = entries[c.removed];
    list.Remove(removed);
    EXPECT_EQ(Keys(list), c.left) << "removed " << c.removed;
    EXPECT_EQ(KeysBackwards(list), c.left) << "removed " << c.removed;
    // The links are cleared too, so a removed entry can't lead back into a list it has left.
    EXPECT_EQ(removed->List(), nullptr);
    EXPECT_EQ(removed->Next(), nullptr);
    EXPECT_EQ(removed->Previous(), nullptr);
    if (c.only) {
      EXPECT_EQ(list.First(), nullptr);
      EXPECT_EQ(list.Last(), nullptr);
    }
    delete removed;  // the caller's now
    // Removing null is harmless, also on the list that the last case has just emptied.
    list.Remove(nullptr);
  }
}

// Add takes an entry out of its former list first. Otherwise both lists would reach it through the
// same pair of links and both would count it as theirs.
TEST(TagList, AnEntryLivesInOneListAtATime) {
  TagList first, second;
  TagEntry* moved = NewShort(1, 0);
  first.Add(moved);
  first.Add(NewShort(2, 0));
  second.Remove(moved);  // not second's: ignored
  EXPECT_EQ(Keys(first), (std::vector<PropertyKey>{1, 2}));
  second.Add(moved);
  EXPECT_EQ(Keys(first), (std::vector<PropertyKey>{2}));
  EXPECT_EQ(KeysBackwards(first), (std::vector<PropertyKey>{2}));
  EXPECT_EQ(Keys(second), (std::vector<PropertyKey>{1}));
  EXPECT_EQ(moved->List(), &second);
}

TEST(TagList, FindAnswersTheFirstEntryWithTheKey) {
  TagList list;
  list.Add(NewShort(5, 1));
  list.Add(NewShort(7, 2));
  list.Add(NewShort(7, 3));
  TagEntry* found = list.Find(7);
  ASSERT_NE(found, nullptr);
  // With keys 5, 7, 7 the second entry must be found, so duplicates are allowed and the earlier
  // one hides the later.
  EXPECT_EQ(found, list.NextOf(list.First()));
  EXPECT_EQ(list.Find(6), nullptr);
}

TEST(TagList, SetValueStoresByKind) {
  struct Case {
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> bytes;
    int32_t status;
    uint32_t integer;  // GetInteger of a single element
  };
  // The bytes are copied from real integers, so they are in the machine's own order. SetValue
  // takes values as they lie in memory, not in a file's byte order.
  const uint16_t shortValue = 0xABCD;
  const uint32_t longValue = 0x01020304;
  std::vector<uint8_t> shortBytes(2), longBytes(4);
  std::memcpy(shortBytes.data(), &shortValue, 2);
  std::memcpy(longBytes.data(), &longValue, 4);
  const Case cases[] = {
      {kTagByte, 1, {0x80}, kTagOk, 0x80},
      {kTagUndefined, 1, {3}, kTagOk, 3},
      {kTagShort, 1, shortBytes, kTagOk, 0xABCD},
      {kTagSLong, 1, longBytes, kTagOk, 0x01020304},
      {kTagAscii, 4, {'a', 'b', 'c', 0}, kTagOk, 0},
      {kTagByte, 0, {}, kTagNoStorage, 0},
      {14, 2, {1, 2}, kTagNoStorage, 0},
  };
  for (const Case& c : cases) {
    TagList list;
    EXPECT_EQ(list.SetValue(0x10112, c.type, c.count, c.bytes.data()), c.status) << "type " << c.type;
    // The entry exists even when the status is kTagNoStorage: type and count are recorded although
    // there is no value to hold.
    TagEntry* entry = list.Find(0x10112);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Type(), c.type);
    EXPECT_EQ(entry->Count(), c.count);
    uint32_t integer = 0;
    // A zero in this column means the number is not checked, as for the ASCII row and the two
    // without storage.
    if (c.integer) {
      EXPECT_EQ(entry->GetInteger(integer), kTagOk);
      EXPECT_EQ(integer, c.integer) << "type " << c.type;
    }
  }
  TagList list;
  ASSERT_EQ(list.SetValue(1, kTagAscii, 4, "abc"), kTagOk);
  EXPECT_STREQ(list.First()->AsciiText(), "abc");
  EXPECT_EQ(list.SetValue(2, kTagShort, 1, nullptr), kTagWrongKind) << "no value to store";
}

TEST(TagList, SetValueUnderAnExistingKeyRedefinesItInPlace) {
  TagList list;
  const uint16_t one = 1;
  const uint32_t two = 2;
  list.SetValue(0x10112, kTagShort, 1, &one);
  list.SetValue(0x10128, kTagShort, 1, &one);
  // The type changes from SHORT to LONG, so the value has to be defined anew; the entry still
  // keeps its place ahead of 0x10128.
  EXPECT_EQ(list.SetValue(0x10112, kTagLong, 1, &two), kTagOk);
  EXPECT_EQ(Keys(list), (std::vector<PropertyKey>{0x10112, 0x10128}));
  uint32_t value = 0;
  EXPECT_EQ(list.First()->Type(), kTagLong);
  EXPECT_EQ(list.First()->GetInteger(value), kTagOk);
  EXPECT_EQ(value, 2u);
}

TEST(TagList, ACopyHasTheOriginAndDeepCopiesOfEveryEntryInOrder) {
  auto original = std::make_unique<TagList>();
  original->SetOrigin(kOriginMakerNote);
  const uint16_t six = 6;
  original->SetValue(0x10112, kTagShort, 1, &six);
  original->SetValue(0x1010F, kTagAscii, 7, "Corvan");
  // An entry that was defined but never given a value must survive the copy in that state.
  TagEntry* unset = new TagEntry;
  unset->Define(0x10110, kTagAscii, 3);
  original->Add(unset);

  TagList copy(*original);
  original.reset();  // nothing in the copy may point into the original
  EXPECT_EQ(copy.GetOrigin(), 3u);
  EXPECT_EQ(Keys(copy), (std::vector<PropertyKey>{0x10112, 0x1010F, 0x10110}));
  // Equal walks in both directions show that the copy built its previous links as well as its next
  // links.
  EXPECT_EQ(KeysBackwards(copy), Keys(copy));
  uint32_t value = 0;
  EXPECT_EQ(copy.First()->GetInteger(value), kTagOk);
  EXPECT_EQ(value, 6u);
  EXPECT_STREQ(copy.Find(0x1010F)->AsciiText(), "Corvan");
  EXPECT_FALSE(copy.Last()->HasValue());
  // Each copied entry must name the copy as its list, since the original is already gone.
  for (TagEntry* entry = copy.First(); entry; entry = entry->Next())
    EXPECT_EQ(entry->List(), &copy);
}

}  // namespace
