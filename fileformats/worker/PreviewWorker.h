#pragma once
// Decodes one picture file into a thumbnail of at most 160 x 160 on a thread
// of its own. The owner derives from it and receives the thumbnail through
// OnFinished, on the worker's thread, when a run ends in any way; the file
// object keeps none. One worker runs in the module at a time (a module-wide
// busy flag). It knows no format: each image-file class decodes its own
// reduced thumbnail.
//
// Owners call Stop in their own destructor: OnFinished belongs to the derived
// object, which must outlive the run. The worker never makes a tiled image:
// the tiled memory manager is the interface thread's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "imagecore/base/Progress.h"
#include "imagecore/image/Image.h"

class SDXImageDocFile;

// The worker's private cancel receiver: shows nothing, never becomes the
// module's current sink, and answers whether Cancel was called.
class PreviewCancelSink final : public ProgressSink {
 public:
  PreviewCancelSink() : ProgressSink(NotCurrent{}) {}
  void Open() override {}
  int IsCancelled() override { return cancelled_.load() ? 1 : 0; }
  void Cancel() { cancelled_.store(true); }

 private:
  std::atomic<bool> cancelled_{false};
};

class PreviewWorker {
 public:
  static constexpr int16_t kThumbnailSide = 160;

  PreviewWorker() = default;
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;
  // Stops a run still going.
  virtual ~PreviewWorker();

  // Starts decoding `file` (borrowed; it must outlive the run, and nothing
  // else may use it meanwhile: the run reads through it). 0 and nothing
  // started while any worker of the module runs or when the file's
  // description cannot be read; else 1.
  int Start(SDXImageDocFile* file);
  // Cancels a running decode and waits until the thread has left; returns at
  // once when nothing runs.
  void Stop();
  bool IsRunning() const { return running_.load(); }
  bool IsStopped() const { return stopped_.load(); }

  // Makes the thumbnail of `file` on the calling thread; `cancel` (or null)
  // is polled while decoding. Null on failure (the file's GetLastError says
  // why) or cancel.
  static std::unique_ptr<Image> MakeThumbnail(SDXImageDocFile& file, ProgressSink* cancel);

  // Whether a worker of the module runs. The module's worker state is made
  // on the first call of these static operations: an object with static
  // storage whose destructor stops workers asks once in its constructor, so
  // the state is destroyed after it.
  static bool IsModuleBusy();
  // Waits until no worker of the module runs.
  static void WaitUntilFree();

 protected:
  // Called on the worker's thread when a run ends: the thumbnail, now the
  // owner's, or null when the decode failed or was cancelled.
  virtual void OnFinished(std::unique_ptr<Image> thumbnail) = 0;

 private:
  void Run(PreviewCancelSink* cancel);

  // Joins an ended run and frees its receiver; threadMutex_ held.
  void JoinRun();

  std::atomic<bool> running_{false};
  std::atomic<bool> stopped_{false};
  // Start and Stop may come from two threads (an owner's worker thread and
  // its interface thread); the run's members change only under this lock.
  std::mutex threadMutex_;
  SDXImageDocFile* file_ = nullptr;
  std::thread thread_;
  // Made before the run's thread and freed only after it was joined, so a
  // cancel never reaches a freed receiver.
  std::unique_ptr<PreviewCancelSink> cancel_;
};
