#include <gtest/gtest.h>


#include "browser/core/ChangeNoticeRouter.h"

namespace {

using browser::ChangeNotice;
using browser::ChangeNoticeRecord;
using browser::ChangeNoticeRouter;
using browser::kAddedPictureKey;
using browser::PendingChanges;

constexpr auto kModified = PendingChangeKind::kModified;
constexpr auto kDeleted = PendingChangeKind::kDeleted;
constexpr auto kAdded = PendingChangeKind::kAdded;

struct NoticeCase {
  const char* name;
  std::vector<ChangeNotice> notices;
  PendingChangeKind kind;
  std::vector<ImageKey> keys;
};

TEST(ChangeNotices, NoticesAddUpToRedrawsOrOneReload) {
  const NoticeCase cases[] = {
      {"modified then deleted", {{kModified, 5}, {kDeleted, 6}}, kDeleted, {5, 6}},
      {"deleted then modified", {{kDeleted, 6}, {kModified, 5}}, kDeleted, {6, 5}},
      {"added then modified", {{kAdded, kAddedPictureKey}, {kModified, 5}}, kAdded, {kAddedPictureKey, 5}},
      {"a duplicate key", {{kModified, 5}, {kModified, 7}, {kModified, 5}}, kModified, {5, 7}},
      {"key -1", {{kAdded, kAddedPictureKey}, {kAdded, kAddedPictureKey}}, kAdded, {kAddedPictureKey}},
      {"modified only", {{kModified, 9}}, kModified, {9}},
      {"nothing", {}, PendingChangeKind::kNone, {}},
  };
  for (const NoticeCase& test : cases) {
    int wakes = 0;
    ChangeNoticeRecord record([&wakes] { ++wakes; });
    for (const ChangeNotice& notice : test.notices)
      record.Post(notice);
    EXPECT_EQ(record.Waiting(), !test.notices.empty()) << test.name;
    const PendingChanges changes = record.Take();
    EXPECT_EQ(changes.Kind(), test.kind) << test.name;
    EXPECT_EQ(changes.NeedsReload(), test.kind == kDeleted || test.kind == kAdded) << test.name;
    EXPECT_EQ(changes.Keys(), test.keys) << test.name;
    EXPECT_FALSE(record.Waiting()) << test.name;
    // A burst wakes the interface thread once.
    EXPECT_EQ(wakes, test.notices.empty() ? 0 : 1) << test.name;
  }
}

TEST(ChangeNotices, OnlyADeletionOrAnAdditionMakesTheKeysWaitForAReload) {
  ChangeNoticeRecord record(nullptr);
  record.Post({kModified, 5});
  EXPECT_TRUE(record.Waiting());
  EXPECT_FALSE(record.ReloadWaiting());
  record.Post({kDeleted, 6});
  EXPECT_TRUE(record.ReloadWaiting());
  record.Post({kModified, 7});
  EXPECT_TRUE(record.ReloadWaiting());
  record.Take();
  EXPECT_FALSE(record.ReloadWaiting());
  record.Post({kAdded, kAddedPictureKey});
  EXPECT_TRUE(record.ReloadWaiting());
}

TEST(ChangeNotices, TheRouterFindsTheFirstSheetShowingTheCatalogAndDropsOthers) {
  ChangeNoticeRouter router;
  ChangeNoticeRecord first(nullptr);
  ChangeNoticeRecord second(nullptr);
  router.Join(&first);
  router.Join(&second);
  router.SetCatalog(&first, 2);
  router.SetCatalog(&second, 2);
  EXPECT_TRUE(router.Post(2, {kModified, MakeImageKey(2, 1)}));
  EXPECT_FALSE(router.Post(4, {kModified, MakeImageKey(4, 1)}));
  // A sheet without a catalog gets nothing, not even an added notice for -1.
  router.SetCatalog(&first, kNoCatalog);
  EXPECT_FALSE(router.Post(kNoCatalog, {kAdded, kAddedPictureKey}));
  EXPECT_TRUE(router.Post(2, {kDeleted, MakeImageKey(2, 3)}));
  EXPECT_EQ(first.Take().Keys(), std::vector<ImageKey>{MakeImageKey(2, 1)});
  EXPECT_EQ(second.Take().Keys(), std::vector<ImageKey>{MakeImageKey(2, 3)});
  router.Leave(&second);
  EXPECT_FALSE(router.Post(2, {kModified, MakeImageKey(2, 1)}));
  router.Leave(&first);
}

TEST(ChangeNotices, TheManagersCallbacksReachTheProgramsRouter) {
  ChangeNoticeRecord record(nullptr);
  ChangeNoticeRouter::Program().Join(&record);
  ChangeNoticeRouter::Program().SetCatalog(&record, 6);
  browser::ImageModifiedNotice(MakeImageKey(6, 2));
  browser::ImageDeletedNotice(MakeImageKey(5, 2));
  browser::ImageAddedNotice(nullptr, 6);
  const PendingChanges changes = record.Take();
  EXPECT_EQ(changes.Kind(), kAdded);
  EXPECT_EQ(changes.Keys(), (std::vector<ImageKey>{MakeImageKey(6, 2), kAddedPictureKey}));
  ChangeNoticeRouter::Program().Leave(&record);
}

}  // namespace
