#pragma once
// A test picture for the preview worker and its users.

#include <chrono>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>

#include "fileformats/JpegTesting.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/Progress.h"

namespace workertest {

// A picture whose thumbnail decode stops midway: it tells `entered` and
// then waits until the test lets it go or the worker cancels, polling the
// cancel as a decoder does between its bands. It then answers a 4 x 4
// thumbnail, or null when `failOnCancel` is set and the run was cancelled.
class GatedFile : public SDXImageDocFile {
 public:
  explicit GatedFile(bool failOnCancel = true) : failOnCancel_(failOnCancel) {}
  SDXDocumentFile* Clone() const override { return nullptr; }
  int32_t ReadImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }
  int32_t WriteImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }
  int32_t DoReadInfo(ProgressSink*) override {
    width_ = 640;
    height_ = 480;
    return SetError(kImageErrorNone);
  }

  std::unique_ptr<Image> ReadReducedThumbnail(int16_t, int16_t, ProgressSink* progress) override {
    entered_.count_down();
    const bool cancelled = WaitForLetGoOrCancel(progress);
    if (cancelled && failOnCancel_) {
      SetError(kImageErrorCancelled);
      return nullptr;
    }
    return jpegtest::MakeImage(kImageRgb, 4, 4);
  }

  void WaitEntered() { entered_.wait(); }
  void LetGo() {
    {
      std::lock_guard lock(mutex_);
      letGo_ = true;
    }
    changed_.notify_all();
  }

 private:
  bool WaitForLetGoOrCancel(ProgressSink* progress) {
    std::unique_lock lock(mutex_);
    while (!letGo_) {
      if (progress && progress->IsCancelled())
        return true;
      changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    return false;
  }

  const bool failOnCancel_;
  std::latch entered_{1};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool letGo_ = false;
};

}  // namespace workertest
