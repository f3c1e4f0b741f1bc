#pragma once
// A stand-in for the interface thread: work scheduled from any thread waits
// in a list until the test runs it.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace handofftest {

class ScheduledWork {
 public:
  void Schedule(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    arrived_.notify_all();
  }
  // Waits until `count` pieces of work have been scheduled in all.
  void WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return ran_ + work_.size() >= count; });
  }
  // Runs what is scheduled; how many ran.
  size_t RunAll() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work = std::exchange(work_, {});
      ran_ += work.size();
    }
    for (auto& item : work)
      item();
    return work.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> work_;
  size_t ran_ = 0;
};

}  // namespace handofftest
