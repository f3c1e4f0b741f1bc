#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "browser/core/ChangeNoticeRouter.h"

namespace {

using browser::ChangeNoticeRecord;
using browser::ChangeNoticeRouter;
using browser::PendingChanges;

constexpr auto kModified = PendingChangeKind::kModified;
constexpr auto kDeleted = PendingChangeKind::kDeleted;

TEST(ChangeNotices, FourPostingThreadsLoseNoNoticeWhileTheInterfaceThreadTakes_Threads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  ChangeNoticeRouter router;
  std::atomic<int> wakes = 0;
  ChangeNoticeRecord record([&wakes] { wakes.fetch_add(1, std::memory_order_relaxed); });
  router.Join(&record);
  router.SetCatalog(&record, 1);

  std::latch start(kThreads + 1);
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i) {
        // Every key twice, from two threads; thread 3 deletes one picture.
        const auto serial = static_cast<uint16_t>((t % 2) * kPerThread + i);
        const auto kind = t == 3 && i == kPerThread / 2 ? kDeleted : kModified;
        router.Post(1, {kind, MakeImageKey(1, serial)});
      }
    });
  }
  std::set<ImageKey> seen;
  bool reload = false;
  start.arrive_and_wait();
  const auto takeOnce = [&] {
    const PendingChanges changes = record.Take();
    reload = reload || changes.NeedsReload();
    seen.insert(changes.Keys().begin(), changes.Keys().end());
  };
  // Idle steps while the threads post.
  for (int pass = 0; pass < 200; ++pass)
    takeOnce();
  for (std::thread& poster : posters)
    poster.join();
  takeOnce();
  router.Leave(&record);

  EXPECT_EQ(seen.size(), 2u * kPerThread);
  EXPECT_TRUE(reload);
  EXPECT_GE(wakes.load(), 1);
}

}  // namespace
