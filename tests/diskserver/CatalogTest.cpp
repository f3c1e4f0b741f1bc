/*
 * Builds catalogs in memory, without picture objects, and checks their bookkeeping directly: key
 * numbering, the key array handed to the host, the index from path to key, and the list of pending
 * files. A key holds the catalog handle in its high 16 bits and a serial in its low 16, which is
 * where the expected constants come from. Adds, removals and moves all change the one catalog of a
 * test, so the order of the steps decides which keys are expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "diskserver/framework/Catalog.h"

namespace {

// Items without picture objects: the key bookkeeping alone.
ImageKey Add(Catalog& catalog) { return catalog.AddImage(nullptr, "", FileStamp{}); }

// The count is read before the array because the array is sized to the count last told to the
// host; reading them the other way round could pair a count with an array of another length.
std::vector<ImageKey> Keys(Catalog& catalog) {
  const int32_t count = catalog.ImageCount();
  const ImageKey* keys = catalog.HostImageKeys();
  return std::vector<ImageKey>(keys, keys + count);
}

TEST(CatalogTest, KeysCarryTheHandleAndSerialsAreNotReused) {
  Catalog catalog(3, "", nullptr);
  // Handle 3 shifted left by 16 bits gives 0x00030000, and the serials 0, 1 and 2 are added to
  // that.
  for (ImageKey expected : {0x00030000u, 0x00030001u, 0x00030002u})
    EXPECT_EQ(expected, Add(catalog));
  EXPECT_TRUE(catalog.RemoveImage(0x00030001));
  EXPECT_FALSE(catalog.RemoveImage(0x00030001));
  // Serial 1 is free again at this point, yet the counter moves on to 3, so a host still holding
  // the removed key cannot reach a different picture with it.
  EXPECT_EQ(0x00030003u, Add(catalog));
  EXPECT_EQ((std::vector<ImageKey>{0x00030000, 0x00030002, 0x00030003}), Keys(catalog));
}

TEST(CatalogTest, RemovingTheFirstOrLastKeyKeepsTheOthersInOrder) {
  Catalog catalog(0, "", nullptr);
  // Handle 0 makes the keys equal to the serials, 0 to 69. Taking away both ends leaves 1 to 68,
  // which is 68 keys.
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
  // 65536 is the number of values a 16-bit serial can take, so this loop uses up the whole range
  // of one handle.
  for (int i = 0; i < 65536; ++i)
    ASSERT_NE(kNoImageKey, Add(catalog));
  EXPECT_EQ(kNoImageKey, Add(catalog));  // every number is in use
  EXPECT_TRUE(catalog.RemoveImage(0x00010005));
  EXPECT_TRUE(catalog.RemoveImage(0x00010009));
  // After wrapping, the search passes over serials 0 to 4 and takes 5, then goes on over 6 to 8
  // and takes 9. With both taken the catalog is full again and the next add fails.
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
  // Keys 0 and 2 close up at the front and the freed third slot is filled with kNoImageKey, so a
  // host that loops to its old count of three stays inside the array.
  const ImageKey* keys = catalog.HostImageKeys();
  EXPECT_EQ(0u, keys[0]);
  EXPECT_EQ(2u, keys[1]);
  EXPECT_EQ(kNoImageKey, keys[2]);
}

// The path index follows every add, removal and move; keys of handle 0 are
// the adds' order.
TEST(CatalogTest, PathLookupsFollowAddsRemovalsAndMoves) {
  enum class Op { Add, Remove, Move };
  struct Step {
    Op op;
    std::string path;         // Add and Move: the picture's (new) path
    ImageKey key = kNoImageKey;  // Remove and Move
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<std::string, ImageKey>> found;
  };
  const std::vector<Case> cases = {
      {"added paths are found, others are not",
       {{Op::Add, "/p/A.JPG"}, {Op::Add, "/p/B.JPG"}},
       {{"/p/A.JPG", 0}, {"/p/B.JPG", 1}, {"/p/C.JPG", kNoImageKey}}},
      {"paths compare exactly",
       {{Op::Add, "/p/A.JPG"}},
       {{"/p/a.jpg", kNoImageKey}, {"/p/A.JPG/", kNoImageKey}, {"p/A.JPG", kNoImageKey}, {"/p/A.JPG", 0}}},
      {"a removed picture's path is gone, the others stay",
       {{Op::Add, "/p/A.JPG"}, {Op::Add, "/p/B.JPG"}, {Op::Remove, "", 0}},
       {{"/p/A.JPG", kNoImageKey}, {"/p/B.JPG", 1}}},
      {"a file deleted and made again under its name is the new picture",
       {{Op::Add, "/p/A.JPG"}, {Op::Remove, "", 0}, {Op::Add, "/p/A.JPG"}},
       {{"/p/A.JPG", 1}}},
      {"a moved picture is found at its new path only",
       {{Op::Add, "/p/A.JPG"}, {Op::Add, "/p/B.JPG"}, {Op::Move, "/p/C.JPG", 0}},
       {{"/p/A.JPG", kNoImageKey}, {"/p/C.JPG", 0}, {"/p/B.JPG", 1}}},
      {"a picture moved back and forth ends at its first path",
       {{Op::Add, "/p/A.JPG"}, {Op::Move, "/p/C.JPG", 0}, {Op::Move, "/p/A.JPG", 0}},
       {{"/p/A.JPG", 0}, {"/p/C.JPG", kNoImageKey}}},
      {"a path named twice stays found until both pictures are gone",
       {{Op::Add, "/p/A.JPG"}, {Op::Add, "/p/A.JPG"}, {Op::Remove, "", 0}},
       {{"/p/A.JPG", 1}}},
      {"a picture moved onto another's path leaves it found after that one goes",
       {{Op::Add, "/p/A.JPG"}, {Op::Add, "/p/B.JPG"}, {Op::Move, "/p/B.JPG", 0}, {Op::Remove, "", 1}},
       {{"/p/A.JPG", kNoImageKey}, {"/p/B.JPG", 0}}},
      {"a picture without a file has no path to find",
       {{Op::Add, ""}},
       {{"", kNoImageKey}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalog catalog(0, "", nullptr);
    // The steps run on one catalog in the order listed, and the keys named in later steps rely on
    // it: the second Add of a case gets key 1 even when key 0 has been removed before it.
    for (const Step& step : c.steps) {
      switch (step.op) {
        case Op::Add:
          ASSERT_NE(kNoImageKey, catalog.AddImage(nullptr, step.path, FileStamp{}));
          break;
        case Op::Remove:
          ASSERT_TRUE(catalog.RemoveImage(step.key));
          break;
        case Op::Move:
          catalog.ReplaceReader(step.key, nullptr, step.path, FileStamp{});
          break;
      }
    }
    for (const auto& [path, key] : c.found)
      EXPECT_EQ(key, catalog.FindImageByPath(path)) << path;
  }
}

// The watcher's side of the pending list, opened for the test.
struct PendingCatalog : Catalog {
  PendingCatalog() : Catalog(0, "", nullptr) {}
  using Catalog::PendingFiles;
  using Catalog::RemovePending;
};

TEST(CatalogTest, APendingPathIsKeptOnceAndForgottenWhenRemoved) {
  PendingCatalog catalog;
  catalog.AddPending("/p/B.TXT", FileStamp{{}, 4});
  // The same path with another size adds no second entry but replaces the stamp, so the size read
  // below is 9, not 4.
  catalog.AddPending("/p/B.TXT", FileStamp{{}, 9});
  EXPECT_EQ(1, catalog.PendingCount());
  EXPECT_TRUE(catalog.IsPending("/p/B.TXT"));
  EXPECT_FALSE(catalog.IsPending("/p/b.txt"));
  EXPECT_EQ(9, catalog.PendingFiles().at(0).stamp.size);
  catalog.RemovePending("/p/B.TXT");
  EXPECT_FALSE(catalog.IsPending("/p/B.TXT"));
  EXPECT_EQ(0, catalog.PendingCount());
}

}  // namespace
