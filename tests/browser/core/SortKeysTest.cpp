#include <gtest/gtest.h>

#include <random>

#include "browser/core/SortCatalogKeys.h"
#include "browser/core/SortKeys.h"
#include "browser/core/BrowserCoreTesting.h"

namespace {

using browser_test::kCatalog;
using browser_test::Picture;
using browser_test::TablePictureCatalog;

// The catalog indexes of the sorted keys.
std::vector<int> SortedIndexes(TablePictureCatalog& pictures, int32_t kind) {
  std::vector<ImageKey> sorted(pictures.Keys(), pictures.Keys() + pictures.Count());
  EXPECT_TRUE(browser::SortCatalogKeys(kind, pictures, kCatalog, pictures.Keys(), pictures.Count(), sorted.data()));
  std::vector<int> indexes;
  for (ImageKey key : sorted)
    indexes.push_back(static_cast<int>(key & 0xFFFF) - 1);
  return indexes;
}

Picture Named(std::optional<std::string> name) { return {.name = std::move(name)}; }
Picture Sized(std::optional<int32_t> size) { return {.size = size}; }

TEST(SortKeys, NamesSortAscendingWithoutRegardToCaseAndKeepEqualNamesInCatalogOrder) {
  TablePictureCatalog pictures({Named("b.jpg"), Named("A.jpg"), Named("a.jpg")});
  EXPECT_EQ(SortedIndexes(pictures, kSortByName), (std::vector<int>{1, 2, 0}));
}

TEST(SortKeys, PicturesWithoutANameComeFirstInCatalogOrder) {
  TablePictureCatalog pictures({Named("c.jpg"), Named(std::nullopt), Named("a.jpg"), Named(std::nullopt)});
  EXPECT_EQ(SortedIndexes(pictures, kSortByName), (std::vector<int>{1, 3, 2, 0}));
}

TEST(SortKeys, SizesSortLargestFirstAndEqualSizesPutTheLaterPictureFirst) {
  TablePictureCatalog pictures({Sized(10), Sized(30), Sized(20), Sized(30)});
  EXPECT_EQ(SortedIndexes(pictures, kSortByFileSize), (std::vector<int>{3, 1, 2, 0}));
}

TEST(SortKeys, ASizeTheManagerCannotGiveCountsAsZero) {
  TablePictureCatalog pictures({Sized(std::nullopt), Sized(5), Sized(-4)});
  EXPECT_EQ(SortedIndexes(pictures, kSortByFileSize), (std::vector<int>{1, 0, 2}));
}

TEST(SortKeys, CreationTimesSortNewestFirstAndTypesAscending) {
  TablePictureCatalog pictures({{.created = 100, .type = "tif"}, {.created = 300, .type = "JPG"},
                                {.created = 200, .type = std::nullopt}});
  EXPECT_EQ(SortedIndexes(pictures, kSortByCreationTime), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(SortedIndexes(pictures, kSortByType), (std::vector<int>{2, 1, 0}));
}

TEST(SortKeys, CatalogOrderAnUnknownKindAndAnEmptyCatalogSortNothing) {
  TablePictureCatalog pictures({Sized(1), Sized(2)});
  ImageKey sorted[2] = {7, 7};
  EXPECT_FALSE(browser::SortCatalogKeys(kSortCatalogOrder, pictures, kCatalog, pictures.Keys(), 2, sorted));
  EXPECT_FALSE(browser::SortCatalogKeys(9, pictures, kCatalog, pictures.Keys(), 2, sorted));
  TablePictureCatalog empty({});
  EXPECT_FALSE(browser::SortCatalogKeys(kSortByName, empty, kCatalog, empty.Keys(), 0, sorted));
  EXPECT_EQ(sorted[0], 7u);
  // A count that is not the catalog's is refused too.
  EXPECT_FALSE(browser::SortCatalogKeys(kSortByFileSize, pictures, kCatalog, pictures.Keys(), 1, sorted));
  EXPECT_EQ(sorted[0], 7u);
}

TEST(SortKeys, AnEmptyCatalogBuildsNoValues) {
  TablePictureCatalog empty({});
  NameSortKey key(empty, kCatalog);
  EXPECT_TRUE(key.BuildKeys(empty.Keys()));
  EXPECT_TRUE(browser::SortOrder(key).empty());
}

// The order of placing each index before the first placed one it compares
// before, as the sheet's order is defined.
std::vector<int32_t> PlacedOrder(const CatalogSortKey& key) {
  std::vector<int32_t> placed;
  for (int32_t c = 0; c < key.Count(); ++c) {
    auto at = placed.begin();
    while (at != placed.end() && !key.Compare(c, *at))
      ++at;
    placed.insert(at, c);
  }
  return placed;
}

TEST(SortKeys, TheFastSortGivesThePlacementOrderForManyEqualAndMissingValues) {
  std::mt19937 random(7);
  std::vector<Picture> table;
  for (int i = 0; i < 600; ++i) {
    Picture picture;
    if (random() % 5 != 0)
      picture.name = std::string(1, "aAbBc"[random() % 5]) + ".jpg";
    if (random() % 5 != 0)
      picture.size = static_cast<int32_t>(random() % 20) - 3;
    table.push_back(picture);
  }
  TablePictureCatalog pictures(std::move(table));
  for (int32_t kind : {kSortByName, kSortByFileSize}) {
    const auto key = browser::MakeSortKey(kind, pictures, kCatalog);
    ASSERT_TRUE(key->BuildKeys(pictures.Keys()));
    EXPECT_EQ(browser::SortOrder(*key), PlacedOrder(*key)) << "kind " << kind;
  }
}

TEST(SortKeys, CatalogsPastSixteenBitIndexesSort) {
  std::vector<Picture> table(40000);
  for (size_t i = 0; i < table.size(); ++i)
    table[i].size = static_cast<int32_t>(i);
  TablePictureCatalog pictures(std::move(table));
  const auto key = browser::MakeSortKey(kSortByFileSize, pictures, kCatalog);
  ASSERT_TRUE(key->BuildKeys(pictures.Keys()));
  const std::vector<int32_t> order = browser::SortOrder(*key);
  EXPECT_EQ(order.front(), 39999);
  EXPECT_EQ(order[7232], 39999 - 7232);
  EXPECT_EQ(order.back(), 0);
}

}  // namespace
