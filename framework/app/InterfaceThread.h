#pragma once
// The hand-off of work from other threads to the interface thread: single
// results through an InterfaceHandOff (the application's CallAfter, dropped
// once the hand-off is gone), notices through an IdleNoticeQueue (handled in
// the idle steps, which run while notices wait).

#include <functional>
#include <utility>

#include "framework/drawing/IdleClient.h"
#include "framework/handoff/HandOff.h"
#include "framework/handoff/NoticeQueue.h"

namespace framework {

// Queues the work for the interface thread; dropped when no application
// runs. Any thread.
void ScheduleOnInterfaceThread(std::function<void()> work);
// Has the interface thread run an idle pass. Any thread.
void WakeInterfaceThread();

class InterfaceHandOff : public HandOff {
 public:
  InterfaceHandOff() : HandOff(ScheduleOnInterfaceThread) {}
};

template <class Notice>
class IdleNoticeQueue : public IdleClient {
 public:
  // `handle` runs on the interface thread for every notice, oldest first.
  explicit IdleNoticeQueue(std::function<void(Notice&)> handle)
      : queue_(WakeInterfaceThread), handle_(std::move(handle)) {}

  // Any thread.
  void Post(Notice notice) { queue_.Post(std::move(notice)); }

  bool OnIdle() override {
    for (Notice& notice : queue_.TakeAll())
      handle_(notice);
    return !queue_.Empty();
  }

 private:
  NoticeQueue<Notice> queue_;
  std::function<void(Notice&)> handle_;
};

}  // namespace framework
