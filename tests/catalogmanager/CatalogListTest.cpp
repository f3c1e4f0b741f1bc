// Catalog handles: counted from 0, a refused create takes none, and past
// 0xFFFF only the handle of a done catalog is given again, so no two live
// catalogs share the 16 bits that route their keys.

#include <gtest/gtest.h>

#include <set>

#include "catalogmanager/CatalogList.h"

namespace {

CTypedCatalogHelper* const kServerA = reinterpret_cast<CTypedCatalogHelper*>(0xA0);
CTypedCatalogHelper* const kServerB = reinterpret_cast<CTypedCatalogHelper*>(0xB0);

// Hands out every handle up to the last.
void UseEveryHandle(CatalogList& list) {
  for (CatalogHandle h = 0; h <= CatalogList::kLastHandle; ++h)
    ASSERT_EQ(list.Commit(kServerA), h);
}

TEST(CatalogList, HandlesCountFromZeroAndADoneHandleIsNotGivenAgainBeforeTheLast) {
  CatalogList list;
  EXPECT_EQ(list.NextHandle(), 0);
  EXPECT_EQ(list.Commit(kServerA), 0);
  EXPECT_EQ(list.Commit(kServerB), 1);
  list.MarkDone(0);
  EXPECT_EQ(list.NextHandle(), 2);
  EXPECT_EQ(list.Commit(kServerB), 2);
  ASSERT_NE(list.Find(0), nullptr);
  EXPECT_TRUE(list.Find(0)->done);
  EXPECT_EQ(list.Find(0)->server, kServerA) << "a done catalog still routes to its plug-in";
  EXPECT_EQ(list.Find(1)->server, kServerB);
  EXPECT_FALSE(list.Find(1)->done);
}

TEST(CatalogList, HandlesNeverGivenAreNotFound) {
  CatalogList list;
  list.Commit(kServerA);
  for (CatalogHandle handle : {kNoCatalog, 1, 0xFFFF, 0x10000, INT32_MIN})
    EXPECT_EQ(list.Find(handle), nullptr) << handle;
}

TEST(CatalogList, PastTheLastHandleTheLowestDoneHandleIsGivenAgain) {
  CatalogList list;
  UseEveryHandle(list);
  EXPECT_EQ(list.NextHandle(), kNoCatalog) << "every handle is live";
  EXPECT_EQ(list.Commit(kServerB), kNoCatalog);
  list.MarkDone(700);
  list.MarkDone(3);
  list.MarkDone(3);
  EXPECT_EQ(list.NextHandle(), 3);
  EXPECT_EQ(list.Commit(kServerB), 3);
  EXPECT_EQ(list.Find(3)->server, kServerB);
  EXPECT_FALSE(list.Find(3)->done);
  EXPECT_EQ(list.Commit(kServerB), 700);
  EXPECT_EQ(list.Commit(kServerB), kNoCatalog) << "marking 3 done twice offers it once";
}

// After any mix of creates and dones, the live handles are distinct and fit
// in the 16 bits of a key.
TEST(CatalogList, NoTwoLiveCatalogsShareARoutingNumber) {
  struct Case {
    const char* name;
    std::vector<CatalogHandle> done;  // marked done once every handle is used
    int creates;                      // then this many creates
    std::vector<CatalogHandle> given;
  };
  const Case cases[] = {
      {"nothing done", {}, 2, {kNoCatalog, kNoCatalog}},
      {"lowest first", {0xFFFF, 0, 9}, 4, {0, 9, 0xFFFF, kNoCatalog}},
      {"done twice", {5, 5}, 2, {5, kNoCatalog}},
      {"unknown handles", {-1, 0x10000, 0x12345}, 1, {kNoCatalog}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogList list;
    UseEveryHandle(list);
    for (CatalogHandle handle : c.done)
      list.MarkDone(handle);
    std::vector<CatalogHandle> given;
    for (int i = 0; i < c.creates; ++i)
      given.push_back(list.Commit(kServerB));
    EXPECT_EQ(given, c.given);
    std::set<uint16_t> routes;
    size_t live = 0;
    for (const CatalogRecord& record : list.Records()) {
      ASSERT_GE(record.handle, 0);
      ASSERT_LE(record.handle, CatalogList::kLastHandle);
      if (!record.done) {
        ++live;
        routes.insert(CatalogOfKey(MakeImageKey(record.handle, 0)));
      }
    }
    EXPECT_EQ(routes.size(), live);
  }
}

}  // namespace
