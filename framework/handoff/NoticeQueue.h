#pragma once
// Notices that other threads (plug-in callbacks, watchers, camera threads)
// leave for the interface thread. Post records a notice under the mutex and
// wakes the interface thread when the queue was empty, so a burst costs one
// wake; the interface thread takes everything queued at once. Whoever posts
// must have stopped before the queue goes.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace framework {

template <class Notice>
class NoticeQueue {
 public:
  // `wake` is called from the posting thread.
  explicit NoticeQueue(std::function<void()> wake) : wake_(std::move(wake)) {}
  NoticeQueue(const NoticeQueue&) = delete;
  NoticeQueue& operator=(const NoticeQueue&) = delete;

  // Any thread.
  void Post(Notice notice) {
    bool wasEmpty = false;
    {
      std::lock_guard lock(mutex_);
      wasEmpty = notices_.empty();
      notices_.push_back(std::move(notice));
    }
    if (wasEmpty && wake_)
      wake_();
  }

  // The notices posted so far, oldest first; the queue is empty after.
  std::vector<Notice> TakeAll() {
    std::lock_guard lock(mutex_);
    return std::exchange(notices_, {});
  }

  bool Empty() const {
    std::lock_guard lock(mutex_);
    return notices_.empty();
  }

 private:
  const std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::vector<Notice> notices_;
};

}  // namespace framework
