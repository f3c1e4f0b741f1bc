#pragma once
// The decoders of one thumbnail pass: a few threads, kept for the whole pass,
// that open picture files and make their thumbnails side by side. The pass's
// thread hands them pictures in its queue's order and takes the thumbnails
// back in that same order, so it alone decides what is decoded and when a
// thumbnail is handed over. A thread that is free takes the oldest picture
// not yet begun.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"
#include "imagecore/base/Progress.h"

class Image;
class SDXImageDocFile;

// The pass's cancel receiver: shows nothing and never becomes the module's
// current sink. A decoder that waits on something else may wait for the
// cancel too.
class DecodeCancel final : public ProgressSink {
 public:
  DecodeCancel() : ProgressSink(NotCurrent{}) {}
  void Open() override {}
  int IsCancelled() override { return cancelled_.load() ? 1 : 0; }
  void Cancel();
  void WaitUntilCancelled() const { cancelled_.wait(false); }

 private:
  std::atomic<bool> cancelled_{false};
};

class ThumbnailDecodePool {
 public:
  // Makes the thumbnail of a picture file, polling `cancel`; null on
  // failure or cancel.
  using Decoder = std::unique_ptr<Image> (*)(SDXImageDocFile& file, ProgressSink* cancel);

  // A picture in hand, and once decoded, what it gave.
  struct Job {
    ImageKey key;
    std::string path;
    std::unique_ptr<Image> thumbnail;  // null when none could be made
  };

  // Starts `threads` decoders (at least one).
  ThumbnailDecodePool(int threads, Decoder decoder);
  ThumbnailDecodePool(const ThumbnailDecodePool&) = delete;
  ThumbnailDecodePool& operator=(const ThumbnailDecodePool&) = delete;
  // Cancels what runs and joins the threads.
  ~ThumbnailDecodePool();

  // The number of threads: the pictures decoded at once.
  size_t Size() const { return threads_.size(); }
  // Hands a picture over; false when memory is short.
  bool Submit(ImageKey key, std::string path);
  // Waits until the oldest picture in hand is decoded and gives it back;
  // false, with nothing taken, once cancelled.
  bool TakeOldest(Job& job);
  // Any thread: running decodes end early and every wait returns.
  void Cancel();

  // The threads of a pass: one per processor the process may run on, at
  // most four.
  static int ThreadsForPass();

 private:
  enum class State { kWaiting, kRunning, kDone };
  struct Slot {
    Job job;
    // Each decode has its own: a progress sink keeps the levels of one
    // operation.
    std::unique_ptr<DecodeCancel> cancel;
    State state = State::kWaiting;
  };

  void Run();
  // Opens the file and makes its thumbnail: the file's own embedded one of
  // full thumbnail size, else one decoded.
  std::unique_ptr<Image> Decode(const std::string& path, DecodeCancel& cancel);

  Decoder decoder_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> slots_;  // in the order handed over; under mutex_
  bool cancelled_ = false;  // under mutex_
  std::vector<std::thread> threads_;
};
