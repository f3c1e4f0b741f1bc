#include "diskserver/ThumbnailDecodePool.h"

#include <sched.h>

#include <algorithm>
#include <new>

#include "diskserver/DiskCatalogServer.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/image/Image.h"
#include "fileformats/worker/PreviewWorker.h"

namespace {

constexpr int kMostThreads = 4;

bool IsEmbeddedFullSize(const Image* thumbnail) {
  return thumbnail && (thumbnail->Width() == PreviewWorker::kThumbnailSide ||
                       thumbnail->Height() == PreviewWorker::kThumbnailSide);
}

}  // namespace

void DecodeCancel::Cancel() {
  cancelled_.store(true);
  cancelled_.notify_all();
}

ThumbnailDecodePool::ThumbnailDecodePool(int threads, Decoder decoder) : decoder_(decoder) {
  threads_.reserve(static_cast<size_t>(std::max(1, threads)));
  for (int i = 0; i < std::max(1, threads); ++i)
    threads_.emplace_back(&ThumbnailDecodePool::Run, this);
}

ThumbnailDecodePool::~ThumbnailDecodePool() {
  Cancel();
  for (std::thread& thread : threads_)
    thread.join();
}

int ThumbnailDecodePool::ThreadsForPass() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    return 1;
  return std::clamp(CPU_COUNT(&allowed), 1, kMostThreads);
}

bool ThumbnailDecodePool::Submit(ImageKey key, std::string path) {
  {
    std::lock_guard lock(mutex_);
    auto cancel = std::unique_ptr<DecodeCancel>(new (std::nothrow) DecodeCancel);
    if (!cancel)
      return false;
    try {
      slots_.push_back({{key, std::move(path), nullptr}, std::move(cancel)});
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  changed_.notify_all();
  return true;
}

bool ThumbnailDecodePool::TakeOldest(Job& job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return cancelled_ || (!slots_.empty() && slots_.front().state == State::kDone); });
  if (cancelled_)
    return false;
  job = std::move(slots_.front().job);
  slots_.pop_front();
  return true;
}

void ThumbnailDecodePool::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (Slot& slot : slots_)
      slot.cancel->Cancel();
  }
  changed_.notify_all();
}

void ThumbnailDecodePool::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto waiting = slots_.end();
    changed_.wait(lock, [&] {
      waiting = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state == State::kWaiting; });
      return cancelled_ || waiting != slots_.end();
    });
    if (cancelled_)
      return;
    // A slot stays where it is until the pass takes it back, after kDone.
    Slot& slot = *waiting;
    slot.state = State::kRunning;
    const std::string path = slot.job.path;
    lock.unlock();
    std::unique_ptr<Image> thumbnail = Decode(path, *slot.cancel);
    lock.lock();
    slot.job.thumbnail = std::move(thumbnail);
    slot.state = State::kDone;
    changed_.notify_all();
  }
}

std::unique_ptr<Image> ThumbnailDecodePool::Decode(const std::string& path, DecodeCancel& cancel) {
  // A fresh object of the file: the host's object is the host's alone. The
  // probe, the header, the embedded thumbnail and the decode read the one
  // copy of the file taken at the first of them.
  std::unique_ptr<SDXDocumentFile> fresh(OpenPictureFile(path, PictureReading::kWholeAtOnce));
  auto* picture = dynamic_cast<SDXImageDocFile*>(fresh.get());
  if (!picture)
    return nullptr;
  // The file's own thumbnail, taken from the fresh object that holds it.
  if (picture->ReadThumbnail() == 0 && IsEmbeddedFullSize(picture->GetThumbnail()))
    return std::unique_ptr<Image>(picture->GetThumbnail()->Clone());
  std::unique_ptr<Image> thumbnail = decoder_(*picture, &cancel);
  return cancel.IsCancelled() ? nullptr : std::move(thumbnail);
}
