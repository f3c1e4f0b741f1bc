#include "imagecore/worker/PreviewWorker.h"

#include <condition_variable>
#include <memory>
#include <new>

#include "fileformats/SDXImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/ReductionImage.h"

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

// The generic path: the decoder writes the picture in its own kind into a
// reduction that keeps only box averages of at most 160 x 160.
int32_t ReduceWhileDecoding(SDXImageDocFile& file, ProgressSink* cancel) {
  const int32_t kind = file.GetColorKind();
  const ImageType type = kind == kImageBilevel || kind == kImageGrey ? kImageGrey : kImageRgb;
  ReductionImage reduction;
  ConvertedView view;
  if (reduction.Setup(type, file.GetWidth(), file.GetHeight(), 0, PreviewWorker::kThumbnailSide,
                      PreviewWorker::kThumbnailSide) != kStatusOk ||
      view.Attach(reduction, static_cast<ImageType>(kind), file.GetPalette(), kDitherDiffusion) != kStatusOk)
    return kStatusNoMemory;
  if (const int32_t status = file.ReadImage(view, cancel); status != kStatusOk)
    return status;
  if (cancel && cancel->IsCancelled())
    return kStatusCancelled;

  const int16_t width = reduction.ReducedWidth();
  const int16_t height = reduction.ReducedHeight();
  const int32_t rowBytes = reduction.ReducedRowBytes();
  auto thumbnail = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  std::unique_ptr<uint8_t[]> pixels = imagecore::AllocateBytes(int64_t{rowBytes} * height);
  const ShortRect all(0, 0, width, height);
  if (!thumbnail || !pixels || thumbnail->Create(type, width, height, nullptr) != kStatusOk ||
      reduction.CopyOut(pixels.get(), rowBytes, all, 0, 1) != kStatusOk ||
      thumbnail->WriteRect(pixels.get(), rowBytes, all, 0, 1, false) != kStatusOk)
    return kStatusNoMemory;
  file.SetThumbnail(thumbnail.release());
  return kStatusOk;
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
  MakeThumbnail(*file_, cancel);
  OnFinished(file_);
  running_.store(false);
  ClearBusy();
}

int32_t PreviewWorker::MakeThumbnail(SDXImageDocFile& file, ProgressSink* cancel) {
  if (const int32_t status = file.ReadInfo(nullptr); status != kStatusOk)
    return status;
  // A JPEG decodes at a DCT scale near the thumbnail's size.
  if (auto* jpeg = dynamic_cast<SDXJPEGImageDocFile*>(&file)) {
    const int32_t status = jpeg->ReadReducedThumbnail(kThumbnailSide, kThumbnailSide, cancel);
    if (status == kStatusOk && cancel && cancel->IsCancelled()) {
      file.SetThumbnail(nullptr);
      return kStatusCancelled;
    }
    return status;
  }
  return ReduceWhileDecoding(file, cancel);
}

bool PreviewWorker::IsModuleBusy() {
  std::lock_guard lock(Busy().mutex);
  return Busy().busy;
}

void PreviewWorker::WaitUntilFree(const std::function<bool()>& giveUp) {
  BusyState& state = Busy();
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return !state.busy || giveUp(); });
}

void PreviewWorker::WakeWaiters() {
  { std::lock_guard lock(Busy().mutex); }
  Busy().changed.notify_all();
}
