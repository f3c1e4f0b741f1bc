#include <gtest/gtest.h>

#include <vector>

#include "diskserver/framework/Catalog.h"

namespace {

// Items without picture objects: the key bookkeeping alone.
ImageKey Add(Catalog& catalog) { return catalog.AddImage(nullptr, "", FileStamp{}); }

std::vector<ImageKey> Keys(Catalog& catalog) {
  const int32_t count = catalog.ImageCount();
  const ImageKey* keys = catalog.HostImageKeys();
  return std::vector<ImageKey>(keys, keys + count);
}

TEST(CatalogTest, KeysCarryTheHandleAndSerialsAreNotReused) {
  Catalog catalog(3, "", nullptr);
  for (ImageKey expected : {0x00030000u, 0x00030001u, 0x00030002u})
    EXPECT_EQ(expected, Add(catalog));
  EXPECT_TRUE(catalog.RemoveImage(0x00030001));
  EXPECT_FALSE(catalog.RemoveImage(0x00030001));
  EXPECT_EQ(0x00030003u, Add(catalog));
  EXPECT_EQ((std::vector<ImageKey>{0x00030000, 0x00030002, 0x00030003}), Keys(catalog));
}

TEST(CatalogTest, RemovingTheFirstOrLastKeyKeepsTheOthersInOrder) {
  Catalog catalog(0, "", nullptr);
  for (int i = 0; i < 70; ++i)
    Add(catalog);
  EXPECT_TRUE(catalog.RemoveImage(0));
  EXPECT_TRUE(catalog.RemoveImage(69));
  const std::vector<ImageKey> keys = Keys(catalog);
  ASSERT_EQ(68u, keys.size());
  EXPECT_EQ(1u, keys.front());
  EXPECT_EQ(68u, keys.back());
}

TEST(CatalogTest, AfterTheCounterWrapsNumbersInUseArePassedOver) {
  Catalog catalog(1, "", nullptr);
  for (int i = 0; i < 65536; ++i)
    ASSERT_NE(kNoImageKey, Add(catalog));
  EXPECT_EQ(kNoImageKey, Add(catalog));  // every number is in use
  EXPECT_TRUE(catalog.RemoveImage(0x00010005));
  EXPECT_TRUE(catalog.RemoveImage(0x00010009));
  EXPECT_EQ(0x00010005u, Add(catalog));
  EXPECT_EQ(0x00010009u, Add(catalog));
  EXPECT_EQ(kNoImageKey, Add(catalog));
}

TEST(CatalogTest, TheKeysGivenToTheHostCoverTheCountItWasToldBefore) {
  Catalog catalog(0, "", nullptr);
  for (int i = 0; i < 3; ++i)
    Add(catalog);
  ASSERT_EQ(3, catalog.ImageCount());
  catalog.HostImageKeys();
  // A picture leaves between the count and the keys: the array still has
  // three entries, the last one no key.
  catalog.RemoveImage(1);
  const ImageKey* keys = catalog.HostImageKeys();
  EXPECT_EQ(0u, keys[0]);
  EXPECT_EQ(2u, keys[1]);
  EXPECT_EQ(kNoImageKey, keys[2]);
}

}  // namespace
