#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "AppTesting.h"
#include "framework/app/InterfaceThread.h"

using namespace apptest;

TEST(InterfaceThread, ARaiseRequestFromTheServingThreadRaisesOnTheInterfaceThread) {
  ASSERT_TRUE(RaiseRequest());
  App().raisedOn.clear();
  std::thread serving(RaiseRequest());
  serving.join();
  EXPECT_TRUE(App().raisedOn.empty());  // not on the serving thread
  ASSERT_TRUE(PumpUntil([] { return !App().raisedOn.empty(); }));
  EXPECT_EQ(App().raisedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_TRUE(App().MainFrame()->IsShown());
}

TEST(InterfaceThread, NoticesFromThreadsAreHandledInIdleStepsOldestFirst) {
  constexpr int kThreads = 3;
  constexpr int kEach = 50;
  struct Notice {
    int thread;
    int sequence;
  };
  std::vector<int> next(kThreads, 0);
  int handled = 0;
  bool inOrder = true;
  bool onInterfaceThread = true;
  const std::thread::id interface = std::this_thread::get_id();
  framework::IdleNoticeQueue<Notice> notices([&](Notice& notice) {
    inOrder = inOrder && notice.sequence == next[notice.thread];
    onInterfaceThread = onInterfaceThread && std::this_thread::get_id() == interface;
    ++next[notice.thread];
    ++handled;
  });
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i)
        notices.Post({t, i});
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(handled, 0);  // nothing is handled on the posting threads
  EXPECT_TRUE(PumpUntil([&] { return handled == kThreads * kEach; }));
  EXPECT_TRUE(inOrder);
  EXPECT_TRUE(onInterfaceThread);
}
