/*
 * Checks that posted work runs on the interface thread and is dropped once its HandOff is gone. A
 * poster wraps the callback and passes it to the schedule function, here a ScheduledWork list, and
 * RunAll plays the interface thread. Posters can outlive the HandOff: their items are still
 * scheduled and counted, but the callback is not called.
 */
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "framework/handoff/HandOff.h"
#include "framework/handoff/HandOffTesting.h"

using framework::HandOff;
using handofftest::ScheduledWork;

namespace {

// The lambda keeps a reference, so the list must outlive the HandOff and its posters. The tests
// declare it first for that reason.
framework::Schedule ScheduleInto(ScheduledWork& work) {
  return [&work](std::function<void()> item) { work.Schedule(std::move(item)); };
}

TEST(HandOff, WorkRunsOnTheInterfaceThreadOncePerCall) {
  ScheduledWork scheduled;
  HandOff handOff(ScheduleInto(scheduled));
  int raised = 0;
  const auto post = handOff.Poster([&raised] { ++raised; });
  post();
  post();
  EXPECT_EQ(raised, 0);  // nothing runs until the interface thread does
  EXPECT_EQ(scheduled.RunAll(), 2u);
  EXPECT_EQ(raised, 2);
}

TEST(HandOff, WorkArrivingAfterTheHandOffWentIsDropped) {
  ScheduledWork scheduled;
  int raised = 0;
  std::function<void()> post;
  {
    HandOff handOff(ScheduleInto(scheduled));
    post = handOff.Poster([&raised] { ++raised; });
    post();  // queued while it lived, run after
  }
  post();  // posted after it went
  EXPECT_EQ(scheduled.RunAll(), 2u);
  EXPECT_EQ(raised, 0);
}

TEST(HandOff, AMoveOnlyResultArrivesWhole) {
  ScheduledWork scheduled;
  HandOff handOff(ScheduleInto(scheduled));
  std::unique_ptr<int> received;
  const auto post = handOff.ResultPoster<std::unique_ptr<int>>(
      [&received](std::unique_ptr<int>&& result) { received = std::move(result); });
  post(std::make_unique<int>(42));
  scheduled.RunAll();
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, 42);
}

TEST(HandOffThreads, ResultsPostedFromThreadsAllArrive) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  ScheduledWork scheduled;
  auto handOff = std::make_unique<HandOff>(ScheduleInto(scheduled));
  // Needs no lock: the callbacks run inside RunAll, on the test's own thread.
  std::vector<int> sums(kThreads, 0);
  const auto post = handOff->ResultPoster<std::pair<int, int>>(
      [&sums](std::pair<int, int>&& result) { sums[result.first] += result.second; });
  // The extra count is for the test's thread, so posting and draining start together.
  std::latch start(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 1; i <= kEach; ++i)
        post({t, i});
    });
  }
  start.arrive_and_wait();
  // The interface thread runs what has come while the threads post.
  size_t ran = 0;
  // Asking for one more than has run sleeps until something new is there, so each RunAll runs at
  // least one item until all 800 have run.
  while (ran < kThreads * kEach) {
    scheduled.WaitFor(ran + 1);
    ran += scheduled.RunAll();
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(sums[t], kEach * (kEach + 1) / 2) << t;

  // The owner goes while a thread still posts: what comes after runs nothing.
  std::latch posted(1);
  // The two latches fix the order: one post is queued before the reset, the other comes after it.
  // Neither may add its 1000.
  std::latch gone(1);
  std::thread late([&] {
    post({0, 1000});
    posted.count_down();
    gone.wait();
    post({0, 1000});
  });
  posted.wait();
  handOff.reset();
  gone.count_down();
  late.join();
  scheduled.RunAll();
  EXPECT_EQ(sums[0], kEach * (kEach + 1) / 2);
}

}  // namespace
