/*
 * Runs one thumbnail decode at a time on a background thread. Start claims the module-wide flag
 * and reads the file's description on the caller's thread before it launches Run; if the
 * description or the cancel receiver fails, it gives the flag back. Run passes the result to
 * OnFinished and then clears the flag, which wakes WaitUntilFree. The flag has a mutex of its own,
 * while threadMutex_ guards the thread and its receiver.
 */
#include "fileformats/worker/PreviewWorker.h"

#include <condition_variable>
#include <new>

#include "fileformats/SDXImageDocFile.h"

namespace {

// The module's one busy flag, with the condition its waiters sleep on; made
// on first use, so a static owner that asks first outlives it (see the header).
struct BusyState {
  std::mutex mutex;
  std::condition_variable changed;
  bool busy = false;
};

BusyState& Busy() {
  static BusyState state;
  return state;
}

void ClearBusy() {
  {
    std::lock_guard lock(Busy().mutex);
    Busy().busy = false;
  }
  Busy().changed.notify_all();
}

}  // namespace

PreviewWorker::~PreviewWorker() { Stop(); }

int PreviewWorker::Start(SDXImageDocFile* file) {
  if (!file)
    return 0;
  {
    std::lock_guard lock(Busy().mutex);
    if (Busy().busy)
      return 0;
    Busy().busy = true;
  }
  if (file->ReadInfo(nullptr) != kStatusOk) {
    ClearBusy();
    return 0;
  }
  std::lock_guard life(threadMutex_);
  // A run that ended by itself leaves thread_ joinable, and assigning to a joinable std::thread
  // would terminate the program.
  JoinRun();
  cancel_.reset(new (std::nothrow) PreviewCancelSink);
  if (!cancel_) {
    ClearBusy();
    return 0;
  }
  file_ = file;
  stopped_.store(false);
  running_.store(true);
  thread_ = std::thread(&PreviewWorker::Run, this, cancel_.get());
  return 1;
}

void PreviewWorker::Stop() {
  std::lock_guard life(threadMutex_);
  if (cancel_)
    cancel_->Cancel();
  JoinRun();
  stopped_.store(true);
}

void PreviewWorker::JoinRun() {
  if (thread_.joinable())
    thread_.join();
  cancel_.reset();
}

void PreviewWorker::Run(PreviewCancelSink* cancel) {
  // The flag is cleared last, so no other worker can start while OnFinished is still running.
  OnFinished(MakeThumbnail(*file_, cancel));
  running_.store(false);
  ClearBusy();
}

std::unique_ptr<Image> PreviewWorker::MakeThumbnail(SDXImageDocFile& file, ProgressSink* cancel) {
  std::unique_ptr<Image> thumbnail = file.ReadReducedThumbnail(kThumbnailSide, kThumbnailSide, cancel);
  // A cancel after the last row still drops the picture.
  if (cancel && cancel->IsCancelled())
    thumbnail.reset();
  return thumbnail;
}

bool PreviewWorker::IsModuleBusy() {
  std::lock_guard lock(Busy().mutex);
  return Busy().busy;
}

void PreviewWorker::WaitUntilFree() {
  BusyState& state = Busy();
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return !state.busy; });
}
