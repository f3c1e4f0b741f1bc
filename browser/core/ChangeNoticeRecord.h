#pragma once
// The change notices that plug-in threads leave for one contact sheet. A
// notice is recorded under a lock and wakes the interface thread, which
// takes all of them at once in its idle step.

#include <functional>

#include "browser/core/PendingChanges.h"
#include "framework/handoff/NoticeQueue.h"

namespace browser {

class ChangeNoticeRecord {
 public:
  // `wake` is called on the posting thread when the record was empty.
  explicit ChangeNoticeRecord(std::function<void()> wake) : queue_(std::move(wake)) {}

  // Any thread.
  void Post(const ChangeNotice& notice) { queue_.Post(notice); }
  bool Waiting() const { return !queue_.Empty(); }

  // Interface thread: everything recorded so far; the record is empty after.
  PendingChanges Take();

 private:
  framework::NoticeQueue<ChangeNotice> queue_;
};

}  // namespace browser
