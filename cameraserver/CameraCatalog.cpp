#include "cameraserver/CameraCatalog.h"

#include <chrono>

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/CameraFolderGate.h"
#include "cameraserver/PhotoDeviceAccess.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "imagecore/image/Image.h"
#include "platform/Ticks.h"

namespace {

// How often a bounded wait looks at the platform's clock.
constexpr std::chrono::milliseconds kLimitCheck{10};

}  // namespace

CameraCatalog::CameraCatalog(CatalogHandle handle, std::string location, CatalogServer* server)
    : Catalog(handle, std::move(location), server) {}

CameraCatalog::~CameraCatalog() {
  Suspend();
  worker_.Stop();
  if (thread_.joinable())
    thread_.join();
}

std::unique_ptr<CatalogImage> CameraCatalog::MakeItem(ImageKey key, std::unique_ptr<SDXDocumentFile> file,
                                                      std::string path, FileStamp stamp) {
  return std::make_unique<CameraCatalogImage>(key, std::move(file), std::move(path), stamp);
}

bool CameraCatalog::RemoveImage(ImageKey key) {
  if (!Catalog::RemoveImage(key))
    return false;
  std::lock_guard lock(mutex_);
  int32_t index = 0;
  for (const auto& item : items_)
    static_cast<SDXCameraImageDocFile*>(item->File())->SetPictureIndex(index++);
  return true;
}

template <typename Done>
bool CameraCatalog::WaitWithinLimit(uint32_t start, Done done) {
  std::unique_lock lock(mutex_);
  while (!done()) {
    if (platform::TickDiff(platform::TickCount(), start) >= static_cast<int32_t>(kSuspendLimitMs))
      return false;
    changed_.wait_for(lock, kLimitCheck);
  }
  return true;
}

void CameraCatalog::Suspend() {
  SetFlag(kStop);
  CameraWorkerThread::WakeWaiters();
  CameraFolderGate::WakeWaiters();
  Wake();
  const uint32_t start = platform::TickCount();
  if (WaitWithinLimit(start, [this] { return !HasFlag(kThumbnailRunning); }) && thread_.joinable())
    thread_.join();
  WaitWithinLimit(start, [this] { return !worker_.IsRunning(); });
}

void CameraCatalog::Resume() {
  if (HasFlag(kStop) && HasFlag(kThumbnailWork))
    StartThumbnailThread();
}

void CameraCatalog::StartThumbnailThread() {
  if (HasFlag(kThumbnailRunning))
    return;  // the pass still runs: a second one is refused
  if (thread_.joinable())
    thread_.join();
  QueueMissingThumbnails();
  ClearFlag(kStop);
  SetFlag(kThumbnailWork | kThumbnailRunning);
  try {
    thread_ = std::thread([this] {
      MakeThumbnails();
      ClearFlag(kThumbnailRunning);
      Wake();
    });
  } catch (const std::system_error&) {
    ClearFlag(kThumbnailRunning);
  }
}

void CameraCatalog::MakeThumbnails() {
  while (!Stopping()) {
    const ImageKey key = FirstQueued();
    if (key == kNoImageKey)
      break;
    std::unique_ptr<SDXCameraImageDocFile> job;
    {
      // A copy of the picture's document: the host's object stays the host's.
      std::lock_guard lock(mutex_);
      if (CatalogImage* item = FindImageLocked(key))
        job.reset(static_cast<SDXCameraImageDocFile*>(item->File()->Clone()));
    }
    if (!job) {
      Dequeue(key);
      continue;
    }
    job->SetThumbnail(nullptr);
    if (!ReadWithWorker(key, std::move(job)))
      break;
    if (stoodAside_.exchange(false)) {
      // A picture download has the camera: the picture stays queued until it is done.
      CameraFolderGate::WaitUntilFree([this] { return Stopping(); });
      continue;
    }
    if (ConnectionGone()) {
      SetFlag(kStop);
      break;
    }
  }
  if (FirstQueued() == kNoImageKey)
    ClearFlag(kThumbnailWork);
  if (Stopping())
    ClearQueue();  // StartThumbnailThread queues the rest again
}

bool CameraCatalog::ReadWithWorker(ImageKey key, std::unique_ptr<SDXCameraImageDocFile> job) {
  ClearFlag(kJobDone);
  // Another catalog's job may hold the plug-in's worker: wait for it.
  while (!worker_.Start(key, std::move(job))) {
    CameraWorkerThread::WaitUntilFree([this] { return Stopping(); });
    if (Stopping())
      return false;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return HasFlag(kJobDone) || Stopping(); });
  return !Stopping();
}

void CameraCatalog::ThumbnailMade(ImageKey key, SDXCameraImageDocFile& job) {
  if (job.StoodAside()) {
    stoodAside_.store(true);
    SetFlag(kJobDone);
    Wake();
    return;
  }
  Image* thumbnail = job.GetThumbnail();
  SetFlag(kJobDone);
  // Without a thumbnail the picture leaves the queue too; the next pass tries again.
  PublishThumbnail(key, std::unique_ptr<Image>(thumbnail ? thumbnail->Clone() : nullptr));
}

void CameraCatalog::MakeMissingThumbnails() {
  Suspend();
  ClearFlag(kStop);
  for (const ImageRecord& record : ImageRecords()) {
    if (MakeThumbnail(record.key, false))
      continue;
    SDXDocumentFile* picture = ImageDocFile(record.key);
    if (picture && !picture->GetThumbnail())  // one the object has stays: the host may hold it
      picture->ReadThumbnail();
    KeepFileThumbnail(record.key);
  }
  ClearFlag(kThumbnailWork);
  ClearQueue();
}

bool CameraCatalog::ConnectionGone() const {
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  return device && !device->IsConnected();
}

CameraCatalogImage* CameraCatalog::FindCameraImage(ImageKey key) {
  std::lock_guard lock(mutex_);
  return static_cast<CameraCatalogImage*>(FindImageLocked(key));
}

SDXCameraImageDocFile* CameraCatalog::PictureOf(CameraCatalogImage& item) {
  return static_cast<SDXCameraImageDocFile*>(item.File());
}

int32_t CameraCatalog::IndexOfKey(ImageKey key) const {
  std::lock_guard lock(mutex_);
  for (size_t index = 0; index < items_.size(); ++index)
    if (items_[index]->Key() == key)
      return static_cast<int32_t>(index);
  return kNoImageIndex;
}

void CameraCatalog::SetPictureName(CameraCatalogImage& item, const std::string& name) {
  std::lock_guard lock(mutex_);
  PictureOf(item)->SetExpectedName(name);
}
