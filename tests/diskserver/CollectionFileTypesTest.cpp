/*
 * Checks the list of file type filters offered for a collection, by position, since a caller picks
 * the default by its index.
 */
#include <gtest/gtest.h>

#include "DiskServerTesting.h"
#include "diskserver/CollectionFileTypes.h"

namespace {

TEST(CollectionFileTypes, EveryTypeInItsOrderWithBothCasesAndTheTwoSums) {
  disktest::SetUpModuleOnce();
  const std::vector<FileTypeFilter> filters = CollectionFileTypeFilters();
  ASSERT_EQ(14u, filters.size());
  EXPECT_EQ("AVI (*.AVI)", filters[0].description);
  EXPECT_EQ("*.AVI;*.avi", filters[0].patterns);
  EXPECT_EQ("Macintosh PICT (*.PICT)", filters[7].description);
  EXPECT_EQ("*.PCT;*.pct", filters[7].patterns);
  EXPECT_EQ("*.PCX;*.pcx;*.PCC;*.pcc", filters[8].patterns);
  // Twelve single types fill the indexes 0 to 11, so the two sums sit at 12 and 13 and the default
  // is the pictures-only sum.
  EXPECT_EQ(12u, DefaultCollectionFilter(filters));
  EXPECT_EQ("All Image Files", filters[12].description);
  EXPECT_EQ(std::string::npos, filters[12].patterns.find("WAV"));
  EXPECT_EQ("All Application Files", filters[13].description);
  EXPECT_EQ(0u, filters[13].patterns.find("*.AVI;*.avi;*.WAV;*.wav;*.BMP"));
}

}  // namespace
