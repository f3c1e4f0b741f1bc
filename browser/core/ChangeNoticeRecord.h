#pragma once
// The change notices that plug-in threads leave for one contact sheet. A
// notice is recorded under a lock and wakes the interface thread, which
// takes all of them at once in its idle step.

#include <atomic>
#include <functional>

#include "browser/core/PendingChanges.h"
#include "framework/handoff/NoticeQueue.h"

namespace browser {

class ChangeNoticeRecord {
 public:
  // `wake` is called on the posting thread when the record was empty.
  explicit ChangeNoticeRecord(std::function<void()> wake) : queue_(std::move(wake)) {}

  // Any thread.
  void Post(const ChangeNotice& notice);
  bool Waiting() const { return !queue_.Empty(); }
  // A deletion or an addition waits: the keys the sheet holds may name
  // pictures that are gone, so it paints none until it has reloaded.
  bool ReloadWaiting() const { return reloadWaiting_.load(std::memory_order_acquire); }

  // Interface thread: everything recorded so far; the record is empty after.
  PendingChanges Take();

 private:
  framework::NoticeQueue<ChangeNotice> queue_;
  std::atomic<bool> reloadWaiting_ = false;
};

}  // namespace browser
