/*
 * Checks a queue that many threads post to and one thread empties. Post calls the wake function
 * when the queue was empty, and TakeAll hands over everything in posting order, so one wake can
 * stand for many notices and the reader must take all of them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/handoff/NoticeQueue.h"

using framework::NoticeQueue;

namespace {

TEST(NoticeQueue, ABurstWakesOnceAndIsTakenOldestFirst) {
  int wakes = 0;
  NoticeQueue<int> queue([&wakes] { ++wakes; });
  EXPECT_TRUE(queue.Empty());
  for (int notice : {3, 1, 2})
    queue.Post(notice);
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(queue.Empty());
  EXPECT_EQ(queue.TakeAll(), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.TakeAll().empty());
  // The next notice after the queue was emptied wakes again.
  queue.Post(4);
  EXPECT_EQ(wakes, 2);
}

struct Notice {
  int thread;
  int sequence;
};

TEST(NoticeQueueThreads, NothingIsLostAndEachThreadKeepsItsOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  // Runs on the posting threads, so the count is changed under the mutex that the waiting loop
  // holds when it reads it.
  NoticeQueue<Notice> queue([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  std::latch start(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i)
        queue.Post({t, i});
    });
  }
  start.arrive_and_wait();
  // The interface thread's idle loop: it sleeps until woken, then takes all.
  std::vector<int> next(kThreads, 0);
  int received = 0;
  int handledWakes = 0;
  while (received < kThreads * kEach) {
    {
      std::unique_lock lock(mutex);
      // Comparing counts keeps a wake that came while the loop was busy: the condition is then
      // already true and the wait returns at once. The count is noted before the queue is emptied,
      // so a later notice brings a new wake.
      woken.wait(lock, [&] { return wakes > handledWakes; });
      handledWakes = wakes;
    }
    for (const Notice& notice : queue.TakeAll()) {
      // Only the order within one thread is fixed; notices of different threads may mix freely.
      ASSERT_EQ(notice.sequence, next[notice.thread]) << notice.thread;
      ++next[notice.thread];
      ++received;
    }
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
  // Timing decides how many posts find the queue empty, so only the upper bound of 2000 can be
  // checked.
  EXPECT_LE(wakes, kThreads * kEach);
}

}  // namespace
